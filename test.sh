#!/bin/sh
# Installs the Debian packages the build needs where they are missing (tools/need_packages.sh),
# builds everything and runs every test. With HITBO_SANITIZE=1 the build uses AddressSanitizer
# and UndefinedBehaviorSanitizer, with HITBO_SANITIZE=thread ThreadSanitizer, each in its own
# build directory.
#
# ./test.sh --windows cross-builds hitbo.exe, hitbo-view.exe and the tests for 64-bit Windows with
# mingw-w64 into build/windows and runs the whole suite there under wine (headless, in a wine
# prefix of that build tree's own), compares its runs with the POSIX build's, and leaves the zip
# for sysops there, with the 32-bit programs (build/windows32, built but not tested) beside.
set -e
cd "$(dirname "$0")"
if [ "${1:-}" = --windows ]; then
  tools/need_packages.sh g++ cmake make libgtest-dev libgmock-dev g++-mingw-w64-x86-64-posix \
    g++-mingw-w64-i686-posix googletest wine wine64
  # The POSIX build's hitbo, to compare the Windows build's runs with, byte for byte.
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$(nproc)" --target hitbo_cross_host_tests
  # The 32-bit programs for the zip, linked without their debugging information (-s) as the zip
  # strips the others; their tests would need wine's 32-bit part, which is not here.
  cmake -S . -B build/windows32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_EXE_LINKER_FLAGS="-static -s" >/dev/null
  cmake --build build/windows32 -j"$(nproc)" --target hitbo hitbo-view
  dir=build/windows
  cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DHITBO_POSIX_BUILD="$PWD/build" -DHITBO_WINDOWS32_BUILD="$PWD/build/windows32" >/dev/null
elif [ $# -gt 0 ]; then
  echo "usage: ./test.sh [--windows]" >&2
  exit 2
else
  # Chromium and the DejaVu fonts for the web pages' tests in a real browser.
  tools/need_packages.sh g++ cmake make libgtest-dev libgmock-dev chromium fonts-dejavu-core
  if [ "${HITBO_SANITIZE:-0}" = 1 ]; then
    dir=build-sanitize
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DHITBO_SANITIZE=ON >/dev/null
  elif [ "${HITBO_SANITIZE:-0}" = thread ]; then
    dir=build-tsan
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHITBO_THREAD_SANITIZER=ON >/dev/null
  else
    dir=build
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
fi
cmake --build "$dir" -j"$(nproc)"
# Under wine every test starts a Windows process of its own, and several start more: at most eight
# at once, however many processors the machine has.
jobs=$(nproc)
if [ "$dir" = build/windows ] && [ "$jobs" -gt 8 ]; then jobs=8; fi
ctest --test-dir "$dir" --output-on-failure -j"$jobs"
