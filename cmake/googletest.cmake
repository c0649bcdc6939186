# Provides GTest::gtest and GTest::gtest_main: the installed build where one
# exists for this target, else one built here from the sources that Debian's
# googletest package installs.
find_package(GTest QUIET)
if(NOT GTest_FOUND)
  if(NOT EXISTS ${STACK_PROBE_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest for this target and no sources in "
                        "${STACK_PROBE_GOOGLETEST_SOURCE} (Debian: googletest)")
  endif()
  message(STATUS "Building GoogleTest from ${STACK_PROBE_GOOGLETEST_SOURCE}")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # GoogleTest is built with its own settings and the toolchain's, as its own
  # project builds it: this project's language standard and its options for
  # every target (hardening, debugging format) stay with this project's code.
  block()
    unset(CMAKE_CXX_STANDARD)
    unset(CMAKE_CXX_STANDARD_REQUIRED)
    unset(CMAKE_CXX_EXTENSIONS)
    get_directory_property(our_options COMPILE_OPTIONS)
    set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
    add_subdirectory(${STACK_PROBE_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    set_directory_properties(PROPERTIES COMPILE_OPTIONS "${our_options}")
  endblock()
endif()
