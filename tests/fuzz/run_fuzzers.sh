#!/usr/bin/env bash
# Runs every fuzz target of a STARFIELD_FUZZ build for SECONDS each, one after the other,
# and ends non-zero if any of them found a fault (its reproducer is named in the output).
#   run_fuzzers.sh BUILD_DIR SECONDS
set -uo pipefail
build=${1:?usage: run_fuzzers.sh BUILD_DIR SECONDS}
seconds=${2:?usage: run_fuzzers.sh BUILD_DIR SECONDS}
here=$(cd "$(dirname "$0")" && pwd)
status=0
for seeds in "$here"/corpus/*/; do
    name=$(basename "$seeds")
    fuzzer="$build/bin/fuzz-$name"
    [ -x "$fuzzer" ] || { echo "run_fuzzers.sh: $fuzzer is not built" >&2; status=1; continue; }
    echo "== fuzz-$name for ${seconds}s"
    work="$build/fuzz-runs/$name"
    mkdir -p "$work"
    "$here/fuzz_target.sh" "$fuzzer" "$seeds" "$work" -max_total_time="$seconds" >"$work/log" 2>&1
    result=$?
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|SUMMARY|.*Test unit written)' "$work/log"
    [ $result -eq 0 ] || { echo "fuzz-$name found a fault, see $work/log" >&2; status=1; }
done
exit $status
