#!/bin/sh
# Installs the Debian packages the build needs where they are missing (tools/need_packages.sh),
# builds everything and runs every test. With HITBO_SANITIZE=1 the build uses AddressSanitizer
# and UndefinedBehaviorSanitizer, in its own build directory.
set -e
cd "$(dirname "$0")"
tools/need_packages.sh g++ cmake make libgtest-dev libgmock-dev
if [ "${HITBO_SANITIZE:-0}" = 1 ]; then
  dir=build-sanitize
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DHITBO_SANITIZE=ON >/dev/null
else
  dir=build
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$dir" -j"$(nproc)"
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
