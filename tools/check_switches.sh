#!/bin/sh
# Usage: tools/check_switches.sh HITBO
# The switches are listed by the program's help screen (`hitbo /?`), the README's table and the
# man page: fails, naming the switch and the place, when one of them lists a switch another lacks.
set -eu
hitbo=$1
cd "$(dirname "$0")/.."
work=$(mktemp -d "${TMPDIR:-/tmp}/hitbo-switches.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A switch as its name, with the = of one that takes a value: OUT=, NOASCII.
status=0
env -u RA "$hitbo" /? </dev/null >"$work/screen" 2>&1 || status=$?
[ "$status" -eq 7 ] || { echo "hitbo /? ended with $status, not 7"; exit 1; }
status=0
sed -n 's/^  \([A-Z][A-Z]*=\{0,1\}\)[ <].*/\1/p' "$work/screen" | sort >"$work/help-screen"
awk '/^## / { inside = ($0 == "## Switches") } inside && /^\| `/' README.md | awk -F'|' '{ print $2 }' |
  grep -o '`[A-Z][A-Z]*=\{0,1\}' | tr -d '`' | sort >"$work/README.md"
sed -n '/^\.SH SWITCHES/,/^\.SH /p' man/hitbo.1 | awk 'after_tp { sub(/^\.[A-Z]+ /, ""); print } { after_tp = ($0 == ".TP") }' |
  grep -o '[A-Z][A-Z]*=\{0,1\}' | sort >"$work/man-hitbo.1"

[ "$(wc -l <"$work/help-screen")" -gt 10 ] || { echo "no switches read off the help screen"; cat "$work/screen"; exit 1; }
for place in README.md man-hitbo.1; do
  for name in $(comm -23 "$work/help-screen" "$work/$place"); do
    echo "$name is on the help screen but not in $place"; status=1
  done
  for name in $(comm -13 "$work/help-screen" "$work/$place"); do
    echo "$name is in $place but not on the help screen"; status=1
  done
done
[ "$status" -eq 0 ] || exit "$status"
echo "The help screen, the README and man hitbo list the same $(wc -l <"$work/help-screen") switches."
