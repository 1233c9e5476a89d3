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
virtual_desktop_start || fail "no virtual desktop"
trap 'wineserver -k 2>/dev/null; virtual_desktop_stop' EXIT

for program in starfield-basic starfield-overlay starfield-timed starfield-modal starfield-compact; do
    wine "$bin/$program.exe" &
    pid=$!
    window=$(find_window "starfield window") || fail "$program: no window titled 'starfield window'"
    sleep 1
    picture="$shots/wine-$program.png"
    import -window "$window" "$picture"
    case $program in
        starfield-overlay | starfield-timed)
            is_overlay_background "$picture" || fail "$program: the window is not uniformly RGB(1, 0, 0)" ;;
        starfield-modal)
            # Mostly background with white text; a frame tick's stars may show for a moment.
            convert "$picture" -format %c histogram:info:- | sort -rn | head -n 1 | grep -q 'srgb(1,0,0)' &&
                convert "$picture" -format %c histogram:info:- | grep -q 'white' ||
                fail "$program: not white text on the RGB(1, 0, 0) background" ;;
        *)
            [ "$(colours_of "$picture")" -gt 16 ] || fail "$program: no grey stars in the window" ;;
    esac
    # The first start in a new prefix can still be setting up when the window maps, and a
    # key sent before Wine focuses the window is lost: press again until it ends.
    for _ in 1 2 3 4 5 6; do
        send_key "$window" Escape 2>/dev/null
        for _ in $(seq 30); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
        kill -0 $pid 2>/dev/null || break
    done
    wait_exit $pid
    [ "$EXIT_CODE" = 0 ] || fail "$program: Esc ended it with exit code $EXIT_CODE"
    echo "ok: $program under Wine: title shown, picture as the native run shows it, Esc exit 0"
done

expect_close_ends starfield-basic wine "$bin/starfield-basic.exe"
echo "ok: starfield-basic under Wine: close request exit 0"
