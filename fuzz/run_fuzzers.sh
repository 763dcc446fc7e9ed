#!/bin/sh
# Builds the fuzz targets with clang++ and runs each on its seed corpus for a bounded time.
# Usage: fuzz/run_fuzzers.sh [SECONDS_PER_TARGET [TARGET...]]   (default: 5 seconds, every target)
# Fails at the first target that finds a crash, a leak, a sanitizer report or a hang; libFuzzer
# leaves the input that shows it in the build directory's fuzz-findings/.
set -e
cd "$(dirname "$0")/.."
seconds=${1:-5}
[ $# -gt 0 ] && shift
targets=${*:-"configuration language_file files_ra header_scan description word_wrap trim_log whole_run history user_file web_page"}
dir=build-fuzz
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DHITBO_FUZZ=ON >/dev/null
build_targets="hitbo-fuzz-seeds"
for target in $targets; do build_targets="$build_targets fuzz_$target"; done
cmake --build "$dir" -j2 --target $build_targets
mkdir -p "$dir/fuzz-findings"
for target in $targets; do
  corpus="$dir/fuzz-corpus/$target"
  rm -rf "$corpus"
  "$dir/hitbo-fuzz-seeds" "$target" "$corpus"
  echo "fuzzing $target for $seconds seconds"
  "$dir/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/fuzz-findings/$target-" "$corpus" 2>"$dir/fuzz-$target.log" || {
    tail -n 60 "$dir/fuzz-$target.log"
    echo "fuzz target $target failed" >&2
    exit 1
  }
  grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units)' "$dir/fuzz-$target.log" || true
done
