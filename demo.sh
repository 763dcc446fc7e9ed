#!/bin/sh
# Builds the program, writes the sample board and runs hitbo on it as a nightly event would.
set -e
cd "$(dirname "$0")"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
rm -rf build/sample
build/hitbo-sample-board build/sample
export HITBO_DRIVE_C="$PWD/build/sample/C"
RA='C:\RA' build/hitbo LOG
