#!/usr/bin/env bash
# ./dev's own lines for wrong use and for a machine it cannot set up or run on. It runs with a
# PATH of a few real tools and stubs (no real cmake, no apt, an X server that fails), so no
# case can install, build or start anything.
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
mkdir "$stubs/no-sudo" "$stubs/with-sudo" "$stubs/no-display"
ln -s ../failing-apt-get "$stubs/with-sudo/apt-get"
ln -s ../passing-sudo "$stubs/with-sudo/sudo"
# A machine with everything installed and built, no display, and an X server that fails.
for tool in mktemp mkfifo mkdir rm sed tail; do ln -s "$(command -v "$tool")" "$stubs/no-display/$tool"; done
printf '#!/bin/sh\necho "install ok installed"\n' >"$stubs/no-display/dpkg-query"
printf '#!/bin/sh\nexit 0\n' >"$stubs/no-display/cmake"
printf '#!/bin/sh\necho "Fatal server error: no screens found" >&2\nexit 1\n' >"$stubs/no-display/Xvfb"
chmod +x "$stubs"/no-display/*

programs="starfield-basic starfield-compact starfield-overlay starfield-timed starfield-modal"
missing_run_set="cmake ninja-build g++ pkg-config"
# machine | arguments, split at commas | exit code | lines stderr must hold, split at "@@"
usage_line="usage: ./dev COMMAND"
cases=(
    "no-sudo||2|programs: $programs"
    "no-sudo|run|2|dev: run needs a program name@@$usage_line"
    "no-sudo|run,starfield-nova|2|dev: no program named 'starfield-nova'@@$usage_line"
    # Two names in one argument, a name with a space, a pattern: none is one of the five.
    "no-sudo|run,starfield-basic starfield-compact|2|dev: no program named 'starfield-basic starfield-compact'@@$usage_line"
    "no-sudo|run,starfield-basic |2|dev: no program named 'starfield-basic '@@$usage_line"
    "no-sudo|run,starfield-*|2|dev: no program named 'starfield-\\*'@@$usage_line"
    "no-sudo|frobnicate|2|dev: unknown command 'frobnicate'@@$usage_line"
    "no-sudo|help|0|$usage_line"
    "no-sudo|run,starfield-basic|1|dev: installing packages needs root or sudo: $missing_run_set *"
    "with-sudo|package|1|dev: apt-get update failed; not installed: $missing_run_set *"
    "no-display|run,starfield-basic|1|virtual desktop: Xvfb did not start: Fatal server error: no screens found@@dev: could not start a virtual X server (the line above says why); run ./dev run starfield-basic again, or on a display of your own: DISPLAY=:0 ./dev run starfield-basic"
)
failures=0
for c in "${cases[@]}"; do
    IFS='|' read -r machine args code lines <<<"$c"
    IFS=',' read -r -a argv <<<"$args"
    display=:0
    [ "$machine" = no-display ] && display=""
    err=$(PATH="$stubs/$machine:$stubs" DISPLAY=$display WAYLAND_DISPLAY="" "$stubs/bash" "$dev" "${argv[@]}" 2>&1 >/dev/null)
    status=$?
    wanted=()
    while [[ "$lines" == *@@* ]]; do
        wanted+=("${lines%%@@*}")
        lines=${lines#*@@}
    done
    wanted+=("$lines")
    missing=()
    for line in "${wanted[@]}"; do
        matched=0
        while IFS= read -r got; do
            # shellcheck disable=SC2053
            [[ "$got" == $line ]] && matched=1
        done <<<"$err"
        [ "$matched" = 1 ] || missing+=("$line")
    done
    if [ "$status" != "$code" ] || [ "${#missing[@]}" -gt 0 ]; then
        echo "FAIL: ./dev $args: exit $status (want $code), stderr:"
        echo "$err" | sed 's/^/    /'
        printf '  wanted a line: %s\n' "${missing[@]}"
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] && echo "every case as expected"
[ "$failures" -eq 0 ]
