#!/usr/bin/env bash
# The Windows build of every program under Wine on a virtual desktop: it starts, shows its
# title, and ends with exit code 0 on Esc (and, for one program, on a close request).
set -u
bin=$1
shots=$2
source "$(dirname "$0")/desktop.sh"
export WINEDEBUG=-all
# A prefix of its own: a Wine session already running elsewhere would own the desktop and
# the keyboard focus of every window its server makes.
export WINEPREFIX=$3
mkdir -p "$shots" "$WINEPREFIX"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    # Made before the desktop exists, so no first-start window takes the focus.
    DISPLAY= wineboot -i >/dev/null 2>&1
    wineserver -w
fi
desktop_start
trap 'wineserver -k 2>/dev/null; desktop_stop' EXIT

for program in starfield-basic starfield-overlay starfield-timed starfield-modal starfield-compact; do
    wine "$bin/$program.exe" &
    pid=$!
    window=$(find_window "starfield window") || fail "$program: no window titled 'starfield window'"
    sleep 1
    import -window "$window" "$shots/wine-$program.png"
    # The first start in a new prefix can still be setting up when the window maps, and a
    # key sent before Wine focuses the window is lost: press again until it ends.
    for _ in 1 2 3 4 5 6; do
        send_key "$window" Escape 2>/dev/null
        for _ in $(seq 30); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
        kill -0 $pid 2>/dev/null || break
    done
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
