# 32-bit x86 Windows (Debian: g++-mingw-w64-i686-posix), run under Wine
# (Debian: wine, wine32).
include(${CMAKE_CURRENT_LIST_DIR}/shared.cmake)
stack_probe_windows_target(x86 i686-w64-mingw32 wine32:i386)
