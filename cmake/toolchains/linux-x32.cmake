# x32 Linux: 64-bit x86 with 32-bit pointers, with Debian's cross compiler
# (g++-x86-64-linux-gnux32). Its programs run only under a kernel with the
# x32 system calls switched on; the list of targets names that kernel, and
# the tests boot it (cmake/run_here.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/shared.cmake)
stack_probe_linux_target(x86_64 x86_64-linux-gnux32)
