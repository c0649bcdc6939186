# 64-bit SPARC Linux (big-endian), run under qemu-user.
include(${CMAKE_CURRENT_LIST_DIR}/shared.cmake)
stack_probe_linux_target(sparc64 sparc64-linux-gnu qemu-sparc64)
# With the default frame flags gcc stores once in each 4 KiB page of a large
# frame, from its top down, before the register window's `save` moves the
# stack pointer past the frame.
