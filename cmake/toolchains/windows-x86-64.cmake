# 64-bit x86 Windows (Debian: g++-mingw-w64-x86-64-posix), run under Wine
# (Debian: wine, wine64).
include(${CMAKE_CURRENT_LIST_DIR}/shared.cmake)
stack_probe_windows_target(AMD64 x86_64-w64-mingw32 wine64)
