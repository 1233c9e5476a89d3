#!/usr/bin/env bash
# The Windows build of every program under Wine on a virtual desktop: it starts, shows its
# title, and ends with exit code 0 on Esc (and, for one program, on a close request).
set -u
bin=$1
shots=$2
source "$(dirname "$0")/desktop.sh"
export WINEDEBUG=-all
mkdir -p "$shots"
desktop_start

for program in starfield-basic starfield-overlay starfield-timed starfield-modal starfield-compact; do
    wine "$bin/$program.exe" &
    pid=$!
    window=$(find_window "starfield window") || fail "$program: no window titled 'starfield window'"
    sleep 1
    import -window "$window" "$shots/wine-$program.png"
    send_key "$window" Escape
    wait_exit $pid
    [ "$EXIT_CODE" = 0 ] || fail "$program: Esc ended it with exit code $EXIT_CODE"
    echo "ok: $program under Wine: title shown, Esc exit 0"
done

wine "$bin/starfield-basic.exe" &
pid=$!
find_window "starfield window" >/dev/null || fail "no window for the close request"
wmctrl -c "starfield window"
wait_exit $pid
[ "$EXIT_CODE" = 0 ] || fail "starfield-basic: close request ended it with exit code $EXIT_CODE"
echo "ok: starfield-basic under Wine: close request exit 0"
