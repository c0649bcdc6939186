# What `cmake --install` puts under the prefix: the program, its manual page,
# the README and the licence.
include(GNUInstallDirs)

include(${PROJECT_SOURCE_DIR}/cmake/manual_figures.cmake)
configure_file(${PROJECT_SOURCE_DIR}/man/stack-probe.1.in ${PROJECT_BINARY_DIR}/stack-probe.1 @ONLY)

install(TARGETS stack-probe RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/stack-probe.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
