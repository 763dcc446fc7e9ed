#!/bin/sh
# Usage: tools/check_exit_codes.sh
# The exit codes are kept in the program (common/exit_codes.h), in the README's table (which the
# Windows zip's README.TXT is made from) and in the man page: fails, naming the code and the place,
# when one of them holds a code another lacks, or the README.TXT text made from the table lacks one.
set -eu
cd "$(dirname "$0")/.."
work=$(mktemp -d "${TMPDIR:-/tmp}/hitbo-exit-codes.XXXXXX")
trap 'rm -rf "$work"' EXIT

# 0 is no enumerator: every run that ends well ends with it.
{ echo 0; sed -n 's/^ *[a-z_]* = \([0-9][0-9]*\),$/\1/p' common/exit_codes.h; } | sort >"$work/program"
awk '/^## / { inside = ($0 == "## Exit codes") } inside && /^\| [0-9]+ \|/ { print $2 }' README.md | sort >"$work/README.md"
awk '/^\.SH/ { inside = ($0 == ".SH EXIT STATUS") } inside && /^\.B [0-9]+$/ { print $2 }' man/hitbo.1 | sort >"$work/man-hitbo.1"
cmake -DREADME=README.md -DOUTPUT="$work/readme-txt" -P cmake/exit_codes_text.cmake
sed -n 's/^ *\([0-9][0-9]*\)  .*/\1/p' "$work/readme-txt" | sort >"$work/README.TXT"

status=0
[ -s "$work/program" ] && [ "$(wc -l <"$work/program")" -gt 1 ] || { echo "no exit codes found in common/exit_codes.h"; exit 1; }
for place in README.md man-hitbo.1 README.TXT; do
  for code in $(comm -23 "$work/program" "$work/$place"); do
    echo "exit code $code is in common/exit_codes.h but not in $place"; status=1
  done
  for code in $(comm -13 "$work/program" "$work/$place"); do
    echo "exit code $code is in $place but not in common/exit_codes.h"; status=1
  done
done
[ "$status" -ne 0 ] || echo "Exit codes $(sort -n "$work/program" | tr "\n" " ")in the program, the README, README.TXT and man hitbo alike."
exit "$status"
