# What every Windows target's toolchain file shares.
set(STACK_PROBE_WINE_RUNNER ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)

# Builds for Windows on `processor` with MinGW-w64's -posix compilers for
# `triple` (Debian: g++-mingw-w64-ARCH-posix), whose standard library has the
# threads GoogleTest needs. Each executable is linked statically, so no
# MinGW runtime DLL has to be found at run time. The tests run under Wine
# (Debian: wine), in the one prefix that all build trees share.
macro(stack_probe_windows_target processor triple)
  set(CMAKE_SYSTEM_NAME Windows)
  set(CMAKE_SYSTEM_PROCESSOR ${processor})
  set(CMAKE_C_COMPILER ${triple}-gcc-posix)
  set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
  set(CMAKE_RC_COMPILER ${triple}-windres)
  set(CMAKE_FIND_ROOT_PATH /usr/${triple})
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
  set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
  # The compiler probes every large frame by itself: it calls ___chkstk_ms,
  # which touches each 4 KiB page from the top, before it moves the stack
  # pointer.
  set(STACK_PROBE_FRAME_FLAGS "")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${STACK_PROBE_WINE_RUNNER} --shared)
endmacro()
