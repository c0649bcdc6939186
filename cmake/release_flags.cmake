# The Release flags of every build a user gets: the Quick start's `release`
# preset, each NAME-release preset and the Debian packages (debian/rules
# asks for a Release build). They optimise at -O2, the level Debian's
# dpkg-buildflags and Fedora's %optflags build packages at, so a package and
# a build from the README set up the same frames and print the same
# distances. A distribution's own flags come first on the command line,
# these after them; where the distribution's level is to stand, its build
# sets CMAKE_CXX_FLAGS_RELEASE to -DNDEBUG alone, as Fedora's %cmake does
# for the RPMs and debian/rules does under DEB_BUILD_OPTIONS=noopt.
#
# Read by CMake, through CMAKE_USER_MAKE_RULES_OVERRIDE, right after it has
# set its own defaults for the compiler: these replace CMake's -O3. A
# build tree keeps the flags it was configured with (CMAKE_CXX_FLAGS_RELEASE
# in its cache); a preset that measures another level sets that variable.
set(stack_probe_release_flags "-O2 -DNDEBUG")
if(NOT MSVC)
  set(CMAKE_CXX_FLAGS_RELEASE_INIT "${stack_probe_release_flags}")
endif()
