#!/usr/bin/env bash
# ./dev's own lines for wrong use and for a machine it cannot set up. It runs with a PATH of
# a few real tools and stubs (no cmake, no apt), so no case can install or build anything.
# usage: dev_usage_test.sh DEV
set -u
dev=$1
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
for tool in bash env dirname grep tr cat; do ln -s "$(command -v "$tool")" "$stubs/$tool"; done
printf '#!/bin/sh\nexit 1\n' >"$stubs/dpkg-query"       # nothing is installed
printf '#!/bin/sh\necho 1000\n' >"$stubs/id"            # not root
printf '#!/bin/sh\nexit 100\n' >"$stubs/failing-apt-get"
printf '#!/bin/sh\nexec "$@"\n' >"$stubs/passing-sudo"
chmod +x "$stubs"/*
mkdir "$stubs/no-sudo" "$stubs/with-sudo"
ln -s ../failing-apt-get "$stubs/with-sudo/apt-get"
ln -s ../passing-sudo "$stubs/with-sudo/sudo"

programs="starfield-basic starfield-compact starfield-overlay starfield-timed starfield-modal"
missing_run_set="cmake ninja-build g++ pkg-config"
# sudo | arguments | exit code | a line stderr must hold
cases=(
    "no-sudo||2|programs: $programs"
    "no-sudo|run|2|dev: run needs a program name"
    "no-sudo|run starfield-nova|2|dev: no program named 'starfield-nova' (programs: $programs)"
    "no-sudo|frobnicate|2|dev: unknown command 'frobnicate'"
    "no-sudo|help|0|usage: ./dev COMMAND"
    "no-sudo|run starfield-basic|1|dev: installing packages needs root or sudo: $missing_run_set *"
    "with-sudo|package|1|dev: apt-get update failed; not installed: $missing_run_set *"
)
failures=0
for c in "${cases[@]}"; do
    IFS='|' read -r sudo args code line <<<"$c"
    # shellcheck disable=SC2086
    err=$(PATH="$stubs/$sudo:$stubs" DISPLAY=:0 "$stubs/bash" "$dev" $args 2>&1 >/dev/null)
    status=$?
    matched=0
    while IFS= read -r got; do
        # shellcheck disable=SC2053
        [[ "$got" == $line ]] && matched=1
    done <<<"$err"
    if [ "$status" != "$code" ] || [ "$matched" = 0 ]; then
        echo "FAIL: ./dev $args: exit $status (want $code), stderr:"
        echo "$err" | sed 's/^/    /'
        echo "  wanted a line: $line"
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] && echo "every case as expected"
[ "$failures" -eq 0 ]
