# What both mingw-w64 toolchains share; `hitbo_mingw_triple` names the target.
set(CMAKE_C_COMPILER ${hitbo_mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${hitbo_mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${hitbo_mingw_triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${hitbo_mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The C and C++ runtimes and the threads library linked in: the programs import system DLLs only.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Test discovery at build time and ctest run the test programs under wine, in a prefix of the
# build tree's own.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine_run.sh;${CMAKE_BINARY_DIR}/wine-prefix")
# The C99 printf of mingw-w64 rather than the system's older one (which lacks %zu and the like);
# GCC checks formats here against the older one's rules only, so the POSIX build checks them.
set(CMAKE_CXX_FLAGS_INIT "-D__USE_MINGW_ANSI_STDIO=1 -Wno-format")
