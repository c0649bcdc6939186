# IBM Z Linux (64-bit, big-endian), run under qemu-user.
include(${CMAKE_CURRENT_LIST_DIR}/shared.cmake)
stack_probe_linux_target(s390x s390x-linux-gnu qemu-s390x)
# With the default frame flags gcc moves the stack pointer down one 4 KiB page
# at a time and reads the new page (cg), from the frame's top down.
