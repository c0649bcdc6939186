# Packages made by cpack in the build tree: on Linux a Debian package and,
# for the architectures Fedora builds for, an RPM (a tarball with
# `cpack -G TGZ`); on Windows a ZIP. The name, version and summary come from
# project(); the rest is set here. The packaged program is stripped; the
# build tree's own keeps its symbols and any debugging information, under
# the same build ID. (CPack's -dbgsym packages name the build tree in their
# md5sums, so none is made.)
set(STACK_PROBE_MAINTAINER "The stack-probe developers <stack-probe@users.invalid>")

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_DESCRIPTION "\
stack-probe notes an address near the top of its main thread's stack and
prints it, then descends level by level, each level a real stack frame
holding ${STACK_PROBE_MANUAL_BALLAST} bytes of its stack of ${STACK_PROBE_MANUAL_STACK},
printing one line per level with the level's position and its distance
from the top, until the stack is exhausted and the stack-overflow fault
ends the process.")
set(CPACK_PACKAGE_CONTACT ${STACK_PROBE_MAINTAINER})
set(CPACK_PACKAGE_VENDOR "The stack-probe developers")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
# Archives take their times from SOURCE_DATE_EPOCH where it is set. The
# Debian package's Depends are found when cpack runs, in this file:
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-per-generator.cmake)

# Each changelog's newest entry, and the RPM recipe's Version, name the
# version being packaged: the upstream changelog's "stack-probe (VERSION)",
# debian/changelog's "stack-probe (VERSION-REVISION)", the recipe's
# "Version: VERSION" and its %changelog's first "- VERSION-RELEASE".
function(stack_probe_check_version file pattern)
  file(STRINGS ${PROJECT_SOURCE_DIR}/${file} lines REGEX "${pattern}")
  if(NOT lines)
    message(FATAL_ERROR "${file} names no version; the project's is ${PROJECT_VERSION}")
  endif()
  list(GET lines 0 line)
  string(REGEX MATCH "${pattern}" line "${line}")
  if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${file} names version ${CMAKE_MATCH_1}, the project ${PROJECT_VERSION}")
  endif()
endfunction()
stack_probe_check_version(packaging/changelog "^${PROJECT_NAME} \\(([^)]*)\\) ")
stack_probe_check_version(debian/changelog "^${PROJECT_NAME} \\(([^)]*)-[^)-]+\\) ")
stack_probe_check_version(packaging/stack-probe.spec "^Version:[ \t]+([^ \t]+)$")
stack_probe_check_version(packaging/stack-probe.spec "^\\* .* - ([^ ]+)-[^ -]+$")

if(WIN32)
  # The ZIP bears the target's name from the list of targets.
  include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
  stack_probe_target_field(Target windows_target)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${windows_target})
  include(CPack)
  return()
endif()

# The Debian architecture (cmake/debian_arch.cmake); without dpkg there is
# only the tarball.
if(NOT stack_probe_debian_arch)
  message(STATUS "No dpkg-architecture (Debian: dpkg-dev): cpack makes a tarball only")
  set(CPACK_GENERATOR TGZ)
  set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
  include(CPack)
  return()
endif()
# An RPM is made for the targets the list releases as RPMs (those Fedora
# builds for), under the architecture's RPM name, its RPM-Arch field.
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
stack_probe_target_field(RPM-Arch STACK_PROBE_RPM_ARCH OPTIONAL)

set(CPACK_GENERATOR DEB)
if(STACK_PROBE_RPM_ARCH)
  list(APPEND CPACK_GENERATOR RPM)
endif()
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${stack_probe_debian_arch})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${stack_probe_debian_arch})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STACK_PROBE_BINARY_DIR ${PROJECT_BINARY_DIR})
set(CPACK_STACK_PROBE_PROGRAM ${PROJECT_BINARY_DIR}/stack-probe)
if(CMAKE_CROSSCOMPILING AND CMAKE_FIND_ROOT_PATH)
  list(GET CMAKE_FIND_ROOT_PATH 0 target_root)
  file(GLOB CPACK_STACK_PROBE_LIBRARY_DIRS LIST_DIRECTORIES true ${target_root}/lib ${target_root}/lib64)
endif()

set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_ARCHITECTURE ${STACK_PROBE_RPM_ARCH})
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP "Development/Tools")
# stack-probe-draw is an awk program; Fedora's awk is gawk. (On Debian awk is
# essential, so the Debian package need not name it.)
set(CPACK_RPM_PACKAGE_REQUIRES gawk)
set(CPACK_RPM_PACKAGE_RELEASE 1)
# Installed where the package says, like any distribution's package.
set(CPACK_PACKAGE_RELOCATABLE OFF)
set(CPACK_RPM_PACKAGE_RELOCATABLE OFF)
set(CPACK_RPM_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man1)
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${STACK_PROBE_MAINTAINER}
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _buildhost reproducible
")
# rpmbuild only lowers later file times to SOURCE_DATE_EPOCH; earlier ones,
# such as a source file's own, are raised to it here too. This takes the
# place of rpmbuild's own steps after the install, whose stripping and
# compressing the build has done already.
set(CPACK_RPM_SPEC_INSTALL_POST
    [[[ -z $SOURCE_DATE_EPOCH ] || find %{buildroot} -exec touch -h -d @$SOURCE_DATE_EPOCH {} +]])
include(CPack)
