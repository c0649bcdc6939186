# Read by cpack for each generator it runs. cpack sees only the CPACK_
# variables of the configuration.
#
# The Debian package's Depends, from the libraries the built program needs,
# as dpkg-shlibdeps names their packages for the package's architecture. A
# cross target's libraries lie in its toolchain's own folder, whose packages
# name them with the architecture attached (libc6:armhf) or with -ARCH-cross
# appended (libgcc-s1-armhf-cross); both are taken off again.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(work ${CPACK_STACK_PROBE_BINARY_DIR}/shlibdeps)
  file(MAKE_DIRECTORY ${work}/debian)
  file(TOUCH ${work}/debian/control)
  list(TRANSFORM CPACK_STACK_PROBE_LIBRARY_DIRS PREPEND -l OUTPUT_VARIABLE library_dirs)
  execute_process(
    COMMAND env DEB_HOST_ARCH=${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}
            dpkg-shlibdeps -O --ignore-missing-info ${library_dirs} ${CPACK_STACK_PROBE_PROGRAM}
    WORKING_DIRECTORY ${work}
    OUTPUT_VARIABLE depends ERROR_VARIABLE errors RESULT_VARIABLE status
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0 OR NOT depends MATCHES "^shlibs:Depends=.")
    message(FATAL_ERROR "dpkg-shlibdeps found no Depends for ${CPACK_STACK_PROBE_PROGRAM}:\n${errors}")
  endif()
  string(REGEX REPLACE "^shlibs:Depends=" "" depends "${depends}")
  string(REPLACE ":${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}" "" depends "${depends}")
  string(REPLACE "-${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}-cross" "" CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
endif()
