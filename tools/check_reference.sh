#!/bin/sh
# Usage: tools/check_reference.sh exit-codes
#        tools/check_reference.sh switches HITBO
#        tools/check_reference.sh version
# What is listed in several places must be listed alike. The exit codes stand in the program
# (common/exit_codes.h), the README's table (which the Windows zip's README.TXT is made from) and
# the man page; the switches on the program's help screen (`hitbo /?`), the README's table and
# the man page. Fails, naming the code or switch and the place, when one place lists what
# another lacks. The version stands in the project() line of CMakeLists.txt; the man pages'
# headings name it too.
set -eu
what=${1:-}
cd "$(dirname "$0")/.."
work=$(mktemp -d "${TMPDIR:-/tmp}/hitbo-reference.XXXXXX")
trap 'rm -rf "$work"' EXIT

# agree KIND KINDS REFERENCE PLACE...: each file in $work holds one sorted name a line.
agree() {
  kind=$1 kinds=$2 reference=$3
  shift 3
  [ "$(wc -l <"$work/$reference")" -gt 10 ] || { echo "too few $kinds read off $reference"; exit 1; }
  status=0
  for place in "$@"; do
    for name in $(comm -23 "$work/$reference" "$work/$place"); do
      echo "$kind $name is in $reference but not in $place"; status=1
    done
    for name in $(comm -13 "$work/$reference" "$work/$place"); do
      echo "$kind $name is in $place but not in $reference"; status=1
    done
  done
  [ "$status" -eq 0 ] || exit 1
  echo "$reference and $* list the same $(wc -l <"$work/$reference") $kinds."
}

case "$what" in
exit-codes)
  # 0 is no enumerator: every run that ends well ends with it.
  { echo 0; sed -n 's/^ *[a-z_]* = \([0-9][0-9]*\),$/\1/p' common/exit_codes.h; } | sort >"$work/exit_codes.h"
  awk '/^## / { inside = ($0 == "## Exit codes") } inside && /^\| [0-9]+ \|/ { print $2 }' README.md | sort >"$work/README.md"
  awk '/^\.SH/ { inside = ($0 == ".SH EXIT STATUS") } inside && /^\.B [0-9]+$/ { print $2 }' man/hitbo.1 |
    sort >"$work/hitbo.1"
  cmake -DREADME=README.md -DOUTPUT="$work/text" -P cmake/exit_codes_text.cmake
  sed -n 's/^ *\([0-9][0-9]*\)  .*/\1/p' "$work/text" | sort >"$work/README.TXT"
  agree "exit code" "exit codes" exit_codes.h README.md hitbo.1 README.TXT
  ;;
switches)
  # A switch as its name, with the = of one that takes a value: OUT=, NOASCII.
  status=0
  env -u RA "$2" /? </dev/null >"$work/screen" 2>&1 || status=$?
  [ "$status" -eq 7 ] || { echo "hitbo /? ended with $status, not 7"; exit 1; }
  sed -n 's/^  \([A-Z][A-Z]*=\{0,1\}\)[ <].*/\1/p' "$work/screen" | sort >"$work/help-screen"
  awk '/^## / { inside = ($0 == "## Switches") } inside && /^\| `/' README.md | awk -F'|' '{ print $2 }' |
    grep -o '`[A-Z][A-Z]*=\{0,1\}' | tr -d '`' | sort >"$work/README.md"
  sed -n '/^\.SH SWITCHES/,/^\.SH /p' man/hitbo.1 |
    awk 'after_tp { sub(/^\.[A-Z]+ /, ""); print } { after_tp = ($0 == ".TP") }' |
    grep -o '[A-Z][A-Z]*=\{0,1\}' | sort >"$work/hitbo.1"
  agree switch switches help-screen README.md hitbo.1
  ;;
version)
  version=$(sed -n 's/^project(hitbo VERSION \([^ )]*\).*/\1/p' CMakeLists.txt)
  [ -n "$version" ] || { echo "no version in the project() line of CMakeLists.txt"; exit 1; }
  for page in man/*.1; do
    grep -q "^\.TH .* \"Hitboard $version\" " "$page" || { echo "$page: its .TH line does not name Hitboard $version"; exit 1; }
  done
  echo "CMakeLists.txt and the man pages name version $version."
  ;;
*)
  echo "usage: tools/check_reference.sh exit-codes | switches HITBO | version" >&2
  exit 2
  ;;
esac
