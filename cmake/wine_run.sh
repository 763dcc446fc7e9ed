#!/bin/sh
# Runs a Windows program under wine, headless, in the wine prefix given; makes the prefix on first
# use (about 700 MB and a few seconds), once, however many programs start at the same time.
# Usage: wine_run.sh PREFIX PROGRAM [ARGUMENT...]
set -e
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$prefix/.made" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/.made" ]; then
      wineboot -i >/dev/null 2>&1
      wineserver -w
      touch "$prefix/.made"
    fi
  ) 9>"$prefix.lock"
fi
# The server stays a while after the last program ends, so that the next test need not start it.
# Starting it starts wine's own service processes too; a trivial program starts them here, with
# nothing of the caller's: started by the program itself, they would hold its standard output
# open, and whoever reads that to its end would wait for the server to go.
wineserver -p30 </dev/null >/dev/null 2>&1 || true
wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
# Now and then, with many tests at once, wine fails to start a program at all: it ends at once,
# having printed nothing. Only such a start is tried again, twice at most; a program that printed
# anything, or ended well, is passed on exactly as it ended. A program on a terminal keeps it.
if [ -t 1 ]; then exec wine "$@"; fi
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
tries=0
while :; do
  status=0
  wine "$@" >"$out" 2>"$err" || status=$?
  if [ "$status" -eq 0 ] || [ -s "$out" ] || [ -s "$err" ] || [ "$tries" -ge 2 ]; then break; fi
  tries=$((tries + 1))
  sleep 1
done
cat "$out"
cat "$err" >&2
exit "$status"
