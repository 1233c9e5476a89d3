#!/usr/bin/env bash
# ./dev's own lines for wrong use and for a machine it cannot set up or run on, and the summary
# ./dev test ends with. It runs with a PATH of a few real tools and stubs (no real cmake, no
# apt, an X server that fails), so no case can install, build or start anything; the summary
# cases run the real ctest and node on tiny suites of their own.
# usage: dev_usage_test.sh DEV   (exit 77, skipped, where there is no node for the summary)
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
mkdir "$stubs/no-sudo" "$stubs/with-sudo" "$stubs/built"
ln -s ../failing-apt-get "$stubs/with-sudo/apt-get"
ln -s ../passing-sudo "$stubs/with-sudo/sudo"
# A machine with everything installed and built, no display, and an X server that fails; its
# ctest runs the suite of SUITES/<build directory> instead.
for tool in mktemp mkfifo mkdir rm sed tail tee awk; do ln -s "$(command -v "$tool")" "$stubs/built/$tool"; done
printf '#!/bin/sh\necho "install ok installed"\n' >"$stubs/built/dpkg-query"
printf '#!/bin/sh\nexit 0\n' >"$stubs/built/cmake"
printf '#!/bin/sh\necho "Fatal server error: no screens found" >&2\nexit 1\n' >"$stubs/built/Xvfb"
printf '#!/bin/sh\nexec %s --test-dir "$SUITES/$2"\n' "$(command -v ctest)" >"$stubs/built/ctest"
chmod +x "$stubs"/built/*

programs="starfield-basic starfield-compact starfield-overlay starfield-timed starfield-modal"
missing_run_set="cmake ninja-build g++ pkg-config"
as_root="dev: installing packages needs root or sudo; as root, run:"
usage_line="usage: ./dev COMMAND"
# machine | arguments, split at commas | exit code | stream | lines it must hold, split at "@@"
cases=(
    "no-sudo||2|stderr|programs: $programs"
    "no-sudo|run|2|stderr|dev: run needs a program name@@$usage_line"
    "no-sudo|run,starfield-nova|2|stderr|dev: no program named 'starfield-nova'@@$usage_line"
    # Two names in one argument, a name with a space, a pattern: none is one of the five.
    "no-sudo|run,starfield-basic starfield-compact|2|stderr|dev: no program named 'starfield-basic starfield-compact'@@$usage_line"
    "no-sudo|run,starfield-basic |2|stderr|dev: no program named 'starfield-basic '@@$usage_line"
    "no-sudo|run,starfield-*|2|stderr|dev: no program named 'starfield-\\*'@@$usage_line"
    "no-sudo|frobnicate|2|stderr|dev: unknown command 'frobnicate'@@$usage_line"
    # A word a command does not take is named, never ignored.
    "no-sudo|run,starfield-basic,extra|2|stderr|dev: unexpected 'extra' after ./dev run starfield-basic@@$usage_line"
    "no-sudo|test,now|2|stderr|dev: unexpected 'now' after ./dev test@@$usage_line"
    "no-sudo|web,serve|2|stderr|dev: web takes 'build' or nothing, not 'serve'@@$usage_line"
    "no-sudo|web,build,fast|2|stderr|dev: unexpected 'fast' after ./dev web build@@$usage_line"
    "no-sudo|fuzz,soon|2|stderr|dev: fuzz takes a number of seconds, not 'soon'@@$usage_line"
    "no-sudo|fuzz,10,more|2|stderr|dev: unexpected 'more' after ./dev fuzz 10@@$usage_line"
    "no-sudo|help,run|2|stderr|dev: unexpected 'run' after ./dev help@@$usage_line"
    # Asked for, the usage goes to standard output, so ./dev help | less shows it.
    "no-sudo|help|0|stdout|$usage_line@@programs: $programs"
    "no-sudo|--help|0|stdout|$usage_line"
    "no-sudo|-h|0|stdout|$usage_line"
    "no-sudo|run,starfield-basic|1|stderr|$as_root apt-get update && apt-get install --no-install-recommends $missing_run_set *"
    # wine32:i386 installs only after the i386 architecture is added.
    "no-sudo|test|1|stderr|$as_root dpkg --add-architecture i386 && apt-get update && apt-get install --no-install-recommends $missing_run_set * wine32:i386 *"
    "with-sudo|package|1|stderr|dev: apt-get update failed; not installed: $missing_run_set *"
    "built|run,starfield-basic|1|stderr|dev: could not start a virtual X server: Xvfb did not start: Fatal server error: no screens found; run ./dev run starfield-basic again, or on a display of your own: DISPLAY=:0 ./dev run starfield-basic"
)
failures=0
# Sets missing to the patterns no line of TEXT matches.
find_missing() {  # TEXT PATTERN...
    local text=$1 pattern got matched
    shift
    missing=()
    for pattern in "$@"; do
        matched=0
        while IFS= read -r got; do
            # shellcheck disable=SC2053
            [[ "$got" == $pattern ]] && matched=1
        done <<<"$text"
        [ "$matched" = 1 ] || missing+=("$pattern")
    done
}

report() {  # WHAT OUTPUT
    echo "FAIL: $1, output:"
    echo "$2" | sed 's/^/    /'
    failures=$((failures + 1))
}

# Runs ./dev (DEV_UNDER_TEST, or the one given) on a stub machine; sets out, err and status.
run_dev() {  # MACHINE ARGUMENT...
    local machine=$1 display=:0 out_file
    shift
    [ "$machine" = built ] && display=""
    out_file=$(mktemp)
    err=$(PATH="$stubs/$machine:$stubs" DISPLAY=$display WAYLAND_DISPLAY="" "$stubs/bash" "${DEV_UNDER_TEST:-$dev}" "$@" 2>&1 >"$out_file")
    status=$?
    out=$(cat "$out_file")
    rm -f "$out_file"
}

for c in "${cases[@]}"; do
    IFS='|' read -r machine args code stream lines <<<"$c"
    IFS=',' read -r -a argv <<<"$args"
    run_dev "$machine" "${argv[@]}"
    text=$err
    [ "$stream" = stdout ] && text=$out
    IFS=$'\n' read -r -d '' -a wanted <<<"${lines//@@/$'\n'}"
    find_missing "$text" "${wanted[@]}"
    other=$out
    [ "$stream" = stdout ] && other=$err
    if [ "$status" != "$code" ] || [ "${#missing[@]}" -gt 0 ] || [ -n "$other" ]; then
        report "./dev $args: exit $status (want $code), $stream wanted $(printf '[%s] ' "${missing[@]}")and nothing on the other stream" \
            "stdout:
$out
stderr:
$err"
    fi
    # Each list of packages names a package once.
    while IFS= read -r list; do
        twice=$(tr ' ' '\n' <<<"$list" | sort | uniq -d | tr '\n' ' ')
        [ -z "$twice" ] || report "./dev $args names a package twice: $twice" "$err"
    done < <(sed -n 's/.*apt-get install --no-install-recommends //p; s/.*not installed: //p; s/^dev: installing //p' <<<"$err")
    # Where the virtual desktop fails, the one line that says why is all ./dev prints.
    # shellcheck disable=SC2053
    [ "$machine" != built ] || [[ "$err" == ${wanted[-1]} ]] || report "./dev $args: more than the line that says why" "$err"
done

# ./dev test: the runners' own output, then one line per suite and a total, which CI reads.
# A tree of ./dev, the suites its ctest runs, and a browser suite whose runner is node --test.
if ! command -v node >/dev/null; then
    [ "$failures" -eq 0 ] || exit 1
    echo "no node: the summary of ./dev test is not checked"
    exit 77
fi
suites=$(mktemp -d "$stubs/suites.XXXXXX")
tree=$(mktemp -d "$stubs/tree.XXXXXX")
cp "$dev" "$tree/dev"
mkdir -p "$tree/tests/web"
make_suite() {  # NAME RESULT...  (RESULT: pass, fail, skip or disabled)
    local name=$1 dir="$suites/$1.source" result i=0
    shift
    mkdir -p "$dir"
    printf 'cmake_minimum_required(VERSION 3.16)\nproject(suite NONE)\nenable_testing()\n' >"$dir/CMakeLists.txt"
    for result in "$@"; do
        i=$((i + 1))
        case $result in
            pass) echo "add_test(NAME t$i COMMAND \${CMAKE_COMMAND} -E true)" ;;
            fail) echo "add_test(NAME t$i COMMAND \${CMAKE_COMMAND} -E false)" ;;
            skip) echo "add_test(NAME t$i COMMAND /bin/sh -c \"exit 77\")
set_tests_properties(t$i PROPERTIES SKIP_RETURN_CODE 77)" ;;
            disabled) echo "add_test(NAME t$i COMMAND \${CMAKE_COMMAND} -E true)
set_tests_properties(t$i PROPERTIES DISABLED ON)" ;;
        esac >>"$dir/CMakeLists.txt"
    done
    cmake -S "$dir" -B "$suites/$name" -G Ninja >/dev/null || echo "could not configure the suite $name"
}
make_suite mixed pass fail skip disabled
make_suite one pass
make_suite two pass pass
mkdir "$suites/browser-mixed" "$suites/browser-passing"
cat >"$suites/browser-mixed/mixed.test.js" <<'EOF'
const test = require('node:test');
const assert = require('node:assert');
test('passes', () => {});
test('fails', () => assert.fail('on purpose'));
test('skipped', { skip: true }, () => {});
EOF
printf "require('node:test')('passes', () => {});\n" >"$suites/browser-passing/passing.test.js"

# build dir=suite... | browser runner | exit | last line | lines it must hold, split at "@@"
summary_cases=(
    "build=mixed build-asan=one build-fuzz=two|mixed|1|5 passed, 2 failed, 3 skipped|*tests passed, 1 tests failed out of 3@@dev: test summary@@  native: 1 passed, 1 failed, 2 skipped@@  sanitizer: 1 passed, 0 failed, 0 skipped@@  fuzz: 2 passed, 0 failed, 0 skipped@@  browser: 1 passed, 1 failed, 1 skipped"
    "build=two build-asan=one build-fuzz=two|passing|0|6 passed, 0 failed, 0 skipped|  native: 2 passed, 0 failed, 0 skipped@@  browser: 1 passed, 0 failed, 0 skipped"
    # A runner that fails without a failed test, or before its closing lines, still fails the
    # run, and says so.
    "build=one build-asan=one build-fuzz=one|passing-then-fails|1|4 passed, 1 failed, 0 skipped|  browser: 1 passed, 0 failed, 0 skipped (its runner failed: exit 4)"
    "build=one build-asan=one build-fuzz=one|dies|1|3 passed, 1 failed, 0 skipped|  browser: no closing counts from its runner (exit 3)"
)
for c in "${summary_cases[@]}"; do
    IFS='|' read -r layout browser code total lines <<<"$c"
    rm -rf "$suites/run" && mkdir "$suites/run"
    for pair in $layout; do ln -s "../${pair#*=}" "$suites/run/${pair%%=*}"; done
    case $browser in
        mixed | passing) printf '#!/bin/sh\ncd %s && exec %s --test\n' "$suites/browser-$browser" "$(command -v node)" ;;
        passing-then-fails) printf '#!/bin/sh\ncd %s && %s --test\nexit 4\n' "$suites/browser-passing" "$(command -v node)" ;;
        dies) printf '#!/bin/sh\necho "web tests: no site" >&2\nexit 3\n' ;;
    esac >"$tree/tests/web/run-tests.sh"
    chmod +x "$tree/tests/web/run-tests.sh"
    SUITES=$suites/run DEV_UNDER_TEST=$tree/dev run_dev built test
    IFS=$'\n' read -r -d '' -a wanted <<<"${lines//@@/$'\n'}"
    find_missing "$out" "${wanted[@]}"
    if [ "$status" != "$code" ] || [ "$(tail -n 1 <<<"$out")" != "$total" ] || [ "${#missing[@]}" -gt 0 ]; then
        report "./dev test with $layout and the browser runner '$browser': exit $status (want $code), last line not '$total' or no $(printf '[%s] ' "${missing[@]}")" "$out"
    fi
done

[ "$failures" -eq 0 ] && echo "every case as expected"
[ "$failures" -eq 0 ]
