#!/usr/bin/env bash
# Runs one fuzz target on its committed seed corpus. New inputs go to WORK_DIR/corpus and
# crash reproducers to WORK_DIR/, so the committed corpus is only read.
#   fuzz_target.sh FUZZER SEED_CORPUS WORK_DIR [libFuzzer options...]
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3
shift 3
[ -d "$seeds" ] || { echo "fuzz_target.sh: no seed corpus $seeds" >&2; exit 2; }
rm -rf "$work/corpus"
mkdir -p "$work/corpus"
# The first corpus directory is the one libFuzzer writes to.
exec "$fuzzer" -artifact_prefix="$work/" -print_final_stats=1 "$@" "$work/corpus" "$seeds"
