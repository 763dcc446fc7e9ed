# The fuzzing build: clang++ with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer.
# Every library is compiled with the fuzzer's coverage instrumentation, so that the fuzz targets
# see into the readers; the targets themselves are added by fuzz/CMakeLists.txt.
option(HITBO_FUZZ "Build the libFuzzer targets (needs clang++)" OFF)
if(HITBO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "HITBO_FUZZ needs clang++: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()
