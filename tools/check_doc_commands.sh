#!/bin/sh
# Usage: tools/check_doc_commands.sh BUILD_DIRECTORY DOCUMENT...
# Runs the commands the documents show in their ```sh blocks, as a reader would type them in the
# project's folder after ./demo.sh: on the sample board as the demo leaves it, with that board's
# folder as drive C: and the build's programs on the PATH. Each document starts from a new copy of
# that board and runs its commands in order in one shell, so an `export` holds for the commands
# after it. A command must end with status 0. The commands below that the check cannot run here
# are left out and listed, each with why. Fails when a command fails, or a document shows none it
# can run.
set -u
if [ $# -lt 2 ]; then
  echo "usage: tools/check_doc_commands.sh BUILD_DIRECTORY DOCUMENT..." >&2
  exit 2
fi
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "$1" && pwd)
shift

# What cannot run here: an extended regular expression a command is matched against, a tab, and why.
left_out=$(printf '%s\n' \
  '^\./test\.sh	the test command itself: this check is one of its tests' \
  '^\./demo\.sh	builds into the project'"'"'s own build tree; CI and tools/check_fresh_debian.sh run it' \
  '^(sudo )?cmake 	builds or installs the project: the tests run on that build' \
  '^tools/make_deb\.sh	builds a Release tree and the package; tools/check_fresh_debian.sh runs it' \
  '^sudo 	installs or removes as root; tools/check_fresh_debian.sh installs and purges the package' \
  'hitbo-bench	the benchmark: minutes of runs on 640 MB of boards' \
  '(^|[ =])(/srv/|/var/www|/etc/)	the sysop'"'"'s own paths' \
  '\| *less	a pager, for a person at a terminal' \
  '--windows	the Windows build: ./test.sh --windows runs its suite')

work=$(mktemp -d "${TMPDIR:-/tmp}/hitbo-doc-commands.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/build"
for program in hitbo hitbo-view hitbo-sample-board; do
  ln -s "$build_dir/$program" "$work/build/$program"
done
ln -s "$source_dir/sample" "$work/sample"

# The board as ./demo.sh leaves it: the demo's own steps from the sample board's writing on (the
# build before them is the build under test), run in the check's folder.
sed -n '/^rm -rf build\/sample$/,$p' "$source_dir/demo.sh" >"$work/demo_steps.sh"
[ -s "$work/demo_steps.sh" ] || { echo "check_doc_commands.sh: no line 'rm -rf build/sample' in demo.sh to start its steps at" >&2; exit 1; }
demo_board() {
  (cd "$work" && sh "$work/demo_steps.sh") </dev/null >"$work/demo.out" 2>&1 ||
    { cat "$work/demo.out" >&2; echo "check_doc_commands.sh: the demo's steps failed" >&2; exit 1; }
}

failures=0
for document in "$@"; do
  name=${document#"$source_dir"/}
  # Each command of the ```sh blocks on one line (a trailing backslash joins the next), with its line number.
  awk -v name="$name" '
    /^```sh[[:space:]]*$/ { inside = 1; next }
    /^```/ { inside = 0; next }
    inside {
      line = $0
      if (command == "") start = NR
      if (line ~ /\\$/) { command = command substr(line, 1, length(line) - 1); next }
      command = command line
      if (command !~ /^[[:space:]]*(#|$)/) printf "%s:%d\t%s\n", name, start, command
      command = ""
    }' "$document" >"$work/commands"
  demo_board
  # The document's commands in one shell of their own, in the board's folder; it ends with the
  # number of commands that failed.
  (
    cd "$work" || exit 1
    export HITBO_DRIVE_C="$work/build/sample/C" PATH="$work/build:$PATH"
    set +u
    ran=0 failed=0
    while IFS='	' read -r place command; do
      reason=$(printf '%s\n' "$left_out" | while IFS='	' read -r pattern why; do
        if printf '%s\n' "$command" | grep -Eq -- "$pattern"; then echo "$why"; break; fi
      done)
      if [ -n "$reason" ]; then
        printf 'left out  %s  %s  (%s)\n' "$place" "$command" "$reason"
        continue
      fi
      ran=$((ran + 1))
      status=0
      eval "$command" </dev/null >"$work/out" 2>&1 || status=$?
      if [ "$status" -eq 0 ]; then
        printf 'ran       %s  %s\n' "$place" "$command"
      else
        printf 'FAILED    %s  %s  (status %s); its output:\n' "$place" "$command" "$status"
        tail -n 20 "$work/out"
        failed=$((failed + 1))
      fi
    done <"$work/commands"
    if [ "$ran" -eq 0 ]; then
      echo "FAILED    $name shows no command this check can run"
      failed=$((failed + 1))
    fi
    exit "$failed"
  ) || failures=$((failures + $?))
done
[ "$failures" -eq 0 ] || { echo "$failures of the documents' commands do not work as shown"; exit 1; }
echo "Every command the documents show that can run here works as shown."
