#!/usr/bin/env bash
# A first start as a new machine has it, twenty times for each program: each start on a
# virtual desktop of its own (Xvfb and openbox starting for the first time, no settings),
# with an empty font cache, on two cores kept busy by as many spinning loops. Every start
# must show its window, and Esc must end the program with exit 0.
# usage: first_start_test.sh BIN_DIR [STARTS]
set -u
bin=$1
starts=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/virtual_desktop.sh
. "$here/../support/virtual_desktop.sh"

# The first two processors this test may use, as taskset names them.
two_processors() {
    local list range first last cpus=()
    list=$(taskset -pc $$ | sed 's/.*: //')
    for range in ${list//,/ }; do
        first=${range%-*} last=${range#*-}
        while [ "$first" -le "$last" ] && [ "${#cpus[@]}" -lt 2 ]; do
            cpus+=("$first")
            first=$((first + 1))
        done
    done
    local IFS=,
    echo "${cpus[*]}"
}

work=$(mktemp -d)
load=()
finish() {
    [ "${#load[@]}" -eq 0 ] || kill "${load[@]}" 2>/dev/null
    virtual_desktop_stop
    rm -rf "$work"
}
trap finish EXIT

cpus=$(two_processors)
taskset -pc "$cpus" $$ >/dev/null || exit 1
for _ in ${cpus//,/ }; do
    bash -c 'while :; do :; done' &
    load+=($!)
done

# A font configuration of the system's fonts whose cache starts empty at every start.
fonts_conf() {  # CACHE_DIR
    cat <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
  <cachedir>$1</cachedir>
</fontconfig>
EOF
}

# One start; prints nothing when the window was shown and Esc ended the program with 0.
start_once() {  # PROGRAM
    local program=$1 home="$work/home" app window="" end status
    rm -rf "$home"
    mkdir -p "$home"
    fonts_conf "$home/font-cache" >"$work/fonts.conf"
    export HOME=$home XDG_CACHE_HOME=$home/.cache XDG_CONFIG_HOME=$home/.config
    export FONTCONFIG_FILE=$work/fonts.conf
    virtual_desktop_start 2>"$work/desktop.err" || { echo "no virtual desktop: $(cat "$work/desktop.err")"; return; }
    "$bin/$program" >/dev/null 2>"$work/program.err" &
    app=$!
    end=$((SECONDS + 30))
    while [ -z "$window" ] && [ "$SECONDS" -lt "$end" ] && kill -0 "$app" 2>/dev/null; do
        window=$(xdotool search --onlyvisible --name '^starfield window$' 2>/dev/null | head -n 1)
        [ -n "$window" ] || sleep 0.1
    done
    if [ -z "$window" ]; then
        echo "the window was not shown within 30 s: $(tail -n 1 "$work/program.err")"
    else
        xdotool windowactivate --sync "$window" key Escape >/dev/null 2>&1
        end=$((SECONDS + 10))
        while kill -0 "$app" 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do sleep 0.1; done
    fi
    kill -9 "$app" 2>/dev/null
    wait "$app"
    status=$?
    [ -z "$window" ] || [ "$status" = 0 ] || echo "Esc ended it with status $status: $(tail -n 1 "$work/program.err")"
    virtual_desktop_stop
}

failures=0
for program in starfield-basic starfield-compact starfield-overlay starfield-timed starfield-modal; do
    failed=0
    for i in $(seq "$starts"); do
        problem=$(start_once "$program")
        [ -z "$problem" ] && continue
        echo "FAIL: $program, start $i of $starts: $problem"
        failed=$((failed + 1))
    done
    echo "$program: $((starts - failed)) of $starts starts showed the window"
    failures=$((failures + failed))
done
[ "$failures" -eq 0 ]
