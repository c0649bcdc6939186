# What every Linux cross target's toolchain file shares.

# Builds for Linux on `processor` with Debian's cross compiler for `triple`
# (Debian: g++-TRIPLE), finding the target's headers and libraries under
# /usr/TRIPLE. With a third argument, the name of a qemu-user emulator
# (Debian: qemu-user), the tests run their programs under it with the
# target's libraries and a guest stack of the reservation: qemu maps the
# guest's stack before the program starts, so there the program's own stack
# limit does not size it. Without one, the programs run natively.
macro(stack_probe_linux_target processor triple)
  set(CMAKE_SYSTEM_NAME Linux)
  set(CMAKE_SYSTEM_PROCESSOR ${processor})
  set(CMAKE_C_COMPILER ${triple}-gcc)
  set(CMAKE_CXX_COMPILER ${triple}-g++)
  set(CMAKE_FIND_ROOT_PATH /usr/${triple})
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
  if(${ARGC} GREATER 2)
    find_program(STACK_PROBE_QEMU ${ARGV2})
    # The target's dynamic loader comes from /usr/TRIPLE; LD_LIBRARY_PATH
    # makes it take the C library from there too, and not a multiarch
    # libc6:ARCH of another version in /lib/TRIPLE (which Debian's own cross
    # builds install), whose mix with the loader hangs in fork.
    set(CMAKE_CROSSCOMPILING_EMULATOR ${STACK_PROBE_QEMU} -L /usr/${triple}
                                      -E LD_LIBRARY_PATH=/usr/${triple}/lib
                                      -s ${STACK_PROBE_RESERVATION})
  endif()
endmacro()
