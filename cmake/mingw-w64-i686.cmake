# Cross build for 32-bit Windows with Debian's mingw-w64 (g++-mingw-w64-i686-posix), for the
# 32-bit Windows that still run DOS boards under NTVDM.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(hitbo_mingw_triple i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
