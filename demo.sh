#!/bin/sh
# The Quick start's first command: installs the Debian packages the build needs where they are
# missing (tools/need_packages.sh), builds the programs, writes the bundled sample board into
# build/sample/C (the folder that stands for drive C:), runs hitbo on it as a nightly event would
# (with LOG, and SEC=10, the list security of a new caller), and shows the ANSI bulletin as a
# caller's terminal shows it; then the board a week later, run with RISING=7, and that week's list;
# then the callers who downloaded most, from the board's user file.
# Needs no terminal: without one nothing waits for a key.
set -e
cd "$(dirname "$0")"
tools/need_packages.sh g++ cmake make libgtest-dev libgmock-dev
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target hitbo hitbo-view hitbo-sample-board >/dev/null
rm -rf build/sample
build/hitbo-sample-board sample/board.txt build/sample
export HITBO_DRIVE_C="$PWD/build/sample/C"
status=0
RA='C:\RA' build/hitbo LOG SEC=10 || status=$?
if [ "$status" -ne 0 ]; then
  echo "demo.sh: hitbo ended with exit status $status" >&2
  exit "$status"
fi
echo
echo "The bulletins are in build/sample/C/RA/TXT, the run's log is build/sample/C/RA/HITBO.LOG."
echo "HITBO.ANS as a caller sees it (in colour on a terminal, as plain text in a log):"
echo
build/hitbo-view build/sample/C/RA/TXT/HITBO.ANS

# A week later: the board's second state, with the history a run with RISING=7 left a week before.
build/hitbo-sample-board --week-later sample/board.txt build/sample
echo
echo "A week later, a run with RISING=7 also lists what callers took that week:"
echo
status=0
RA='C:\RA' build/hitbo LOG SEC=10 RISING=7 || status=$?
if [ "$status" -ne 0 ]; then
  echo "demo.sh: hitbo ended with exit status $status" >&2
  exit "$status"
fi
echo
echo "HITRISE.ANS as a caller sees it:"
echo
build/hitbo-view build/sample/C/RA/TXT/HITRISE.ANS

# The callers' list of the same board, from its user file, the sysop and his test account left out.
echo
echo "The callers who downloaded most, from the board's user file (CALLERS=DL):"
echo
status=0
RA='C:\RA' build/hitbo SEC=10 MAX=10 CALLERS=DL "HIDE=The Sysop,Sysop Test" || status=$?
if [ "$status" -ne 0 ]; then
  echo "demo.sh: hitbo ended with exit status $status" >&2
  exit "$status"
fi
echo
echo "HITDL.ANS as a caller sees it:"
echo
build/hitbo-view build/sample/C/RA/TXT/HITDL.ANS
