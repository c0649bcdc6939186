# 32-bit x86 Linux with Debian's cross compiler (g++-i686-linux-gnu). The
# programs run on the build machine itself, through the i386 dynamic loader
# and C++ library (libc6:i386, libstdc++6:i386).
include(${CMAKE_CURRENT_LIST_DIR}/shared.cmake)
stack_probe_linux_target(i686 i686-linux-gnu)
# With the default frame flags each 4 KiB page of a large frame is touched
# from the top as the frame is set up: one step of the stack pointer and one
# store per page. The
# arguments of every call go into the frame itself rather than being pushed
# for each call, so that a level's frame keeps one fixed size (as on 32-bit
# Windows), and gcc states that size rather than a bound.
set(STACK_PROBE_TARGET_FRAME_FLAGS -maccumulate-outgoing-args)
