# 32-bit x86 Linux with Debian's cross compiler (g++-i686-linux-gnu). The
# programs run on the build machine itself, through the i386 dynamic loader
# and C++ library (libc6:i386, libstdc++6:i386).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Each 4 KiB page of a large frame is touched from the top as the frame is
# set up: one step of the stack pointer and one store per page. The
# arguments of every call go into the frame itself rather than being pushed
# for each call, so that a level's frame keeps one fixed size (as on 32-bit
# Windows), and gcc states that size rather than a bound.
set(STACK_PROBE_FRAME_FLAGS -fstack-clash-protection -maccumulate-outgoing-args)
