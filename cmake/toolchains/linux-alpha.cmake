# Alpha Linux (64-bit), run under qemu-user.
include(${CMAKE_CURRENT_LIST_DIR}/shared.cmake)
stack_probe_linux_target(alpha alpha-linux-gnu qemu-alpha)
# With the default frame flags gcc stores once in each 8 KiB page (Alpha's
# page size) of a large frame, from its top down, before it moves the stack
# pointer past the frame. gcc has no stack protector here.
