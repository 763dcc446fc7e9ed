#!/bin/sh
# Makes the Windows zip with cpack and checks it as a sysop meets it: the programs (importing no DLL
# but the system's), README.TXT and TRY.BAT in plain ASCII with CRLF line ends, the sample board,
# and TRY.BAT run from the unpacked folder by wine's command prompt writing the bulletins and log.
# With a 32-bit build given, its programs are in the zip's WIN32 folder (not run here: that needs
# wine's 32-bit part).
# Usage: check_zip.sh BUILD_DIR ZIP_NAME WINE_WRAPPER WINE_PREFIX OBJDUMP [WINDOWS32_BUILD]
set -e
build=$1 zip=$2 wine=$3 prefix=$4 objdump=$5 windows32=${6:-}
fail() {
  echo "check_zip.sh: $*" >&2
  exit 1
}
cd "$build"
cpack -G ZIP >/dev/null
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
cd "$unpacked"
cmake -E tar xf "$build/$zip"
for file in hitbo.exe hitbo-view.exe README.TXT TRY.BAT SAMPLE/C/RA/CONFIG.RA SAMPLE/C/RA/FILES.RA; do
  [ -f "$file" ] || fail "$zip holds no $file"
done
programs="hitbo.exe hitbo-view.exe"
if [ -n "$windows32" ]; then
  programs="$programs WIN32/hitbo.exe WIN32/hitbo-view.exe"
  for program in WIN32/hitbo.exe WIN32/hitbo-view.exe; do
    "$objdump" -f "$program" 2>/dev/null | grep -q 'pei-i386' || fail "$zip holds no 32-bit $program"
  done
fi
for program in $programs; do
  if "$objdump" -p "$program" | grep -i 'DLL Name: lib'; then fail "$program needs a DLL beside it"; fi
done
for text in README.TXT TRY.BAT; do
  lines=$(tr -cd '\n' <"$text" | wc -c)
  returns=$(tr -cd '\r' <"$text" | wc -c)
  [ "$lines" -gt 0 ] && [ "$lines" -eq "$returns" ] || fail "$text: not every line ends in CR LF"
  [ "$(tr -d '\11\12\15\40-\176' <"$text" | wc -c)" -eq 0 ] || fail "$text: not plain ASCII"
  [ "$(tail -c 2 "$text" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "$text: the last line has no line end"
done
status=0
"$wine" "$prefix" cmd.exe /c TRY.BAT >try.txt 2>&1 </dev/null || status=$?
[ "$status" -eq 0 ] || { cat try.txt; fail "TRY.BAT ended with $status"; }
for file in TXT/HITBO.ASC TXT/HITBO.ANS TXT/HITBO.AVT HITBO.LOG; do
  [ -s "SAMPLE/C/RA/$file" ] || { cat try.txt; fail "TRY.BAT wrote no SAMPLE/C/RA/$file"; }
done
grep -q 'Most Downloaded Files' try.txt || { cat try.txt; fail "TRY.BAT showed no bulletin"; }
