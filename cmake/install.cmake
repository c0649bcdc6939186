# What `cmake --install` puts under the prefix: the program, its manual page,
# the README and the licence (the drawing tool installs itself, draw/).
include(GNUInstallDirs)

include(${PROJECT_SOURCE_DIR}/cmake/manual_figures.cmake)
configure_file(${PROJECT_SOURCE_DIR}/man/stack-probe.1.in ${PROJECT_BINARY_DIR}/stack-probe.1 @ONLY)

# On Windows they lie side by side, README.txt and LICENSE.txt with Windows
# line ends. On Linux they lie as a Debian package holds them: the manual page
# compressed, and in the documentation folder the licence as a
# machine-readable copyright file, and the changelog compressed.
if(WIN32)
  # Copies a text file with its line ends made CR LF.
  function(stack_probe_windows_text source destination)
    file(READ ${source} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${destination} "${text}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  endfunction()
  stack_probe_windows_text(${PROJECT_SOURCE_DIR}/packaging/README-windows.txt ${PROJECT_BINARY_DIR}/README.txt)
  stack_probe_windows_text(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt)
  install(TARGETS stack-probe RUNTIME DESTINATION .)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION .)
  return()
endif()

# gzip -n keeps the file's name and time out of the archive.
find_program(GZIP_PROGRAM gzip REQUIRED)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/changelog COPYONLY)
foreach(text stack-probe.1 changelog)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${text}.gz
                     COMMAND ${GZIP_PROGRAM} -9nkf ${text}
                     DEPENDS ${PROJECT_BINARY_DIR}/${text}
                     WORKING_DIRECTORY ${PROJECT_BINARY_DIR} VERBATIM)
endforeach()
add_custom_target(compressed_texts ALL DEPENDS ${PROJECT_BINARY_DIR}/stack-probe.1.gz
                                               ${PROJECT_BINARY_DIR}/changelog.gz)

install(TARGETS stack-probe RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/stack-probe.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
              ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
