#!/usr/bin/env bash
# Every program of the native build in a real window on a virtual desktop: title, client
# size, icon, what it draws and how keys change it, and exit code 0 on Esc and on a window
# manager's close request.
set -u
bin=$1
shots=$2
source "$(dirname "$0")/desktop.sh"
mkdir -p "$shots"
virtual_desktop_start || fail "no virtual desktop"

start_program() {  # PROGRAM WIDTH HEIGHT
    "$bin/$1" &
    pid=$!
    window=$(find_window "starfield window") || fail "$1: no window titled 'starfield window'"
    local size
    size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
    [ "$size" = "$2x$3" ] || fail "$1: client area is $size, not $2x$3"
    xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (' || fail "$1: no window icon"
    sleep 1
}

end_with_esc() {  # PROGRAM
    send_key "$window" Escape
    wait_exit $pid
    [ "$EXIT_CODE" = 0 ] || fail "$1: Esc ended it with exit code $EXIT_CODE"
}

# Stars only: faster flight draws longer streaks, dots light far fewer pixels.
for entry in starfield-basic:486:312 starfield-compact:374:258; do
    IFS=: read -r program width height <<<"$entry"
    start_program "$program" "$width" "$height"
    slow=$(lit_share "$window" "$shots/$program-speed2.png")
    # Page Up with Ctrl+Alt held is a plain key, as on Windows, so it changes the speed.
    send_key "$window" ctrl+alt+Prior ctrl+alt+Prior ctrl+alt+Prior ctrl+alt+Prior ctrl+alt+Prior \
        ctrl+alt+Prior ctrl+alt+Prior ctrl+alt+Prior
    sleep 1
    fast=$(lit_share "$window" "$shots/$program-speed10.png")
    send_key "$window" t
    sleep 1
    dots=$(lit_share "$window" "$shots/$program-dots.png")
    awk -v s="$slow" -v f="$fast" 'BEGIN {exit !(f > 1.5 * s)}' || fail "$program: speed 10 lights $fast, speed 2 $slow"
    awk -v f="$fast" -v d="$dots" 'BEGIN {exit !(d < f / 2)}' || fail "$program: dots light $dots, streaks $fast"
    # Chords typed faster than the toolkit keeps up with: a dropped Alt release must not
    # turn the plain F4 into Alt+F4.
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window"
    for _ in $(seq 15); do xdotool key --delay 0 alt+Home t shift+t F4 alt+F3 ctrl+alt+t ctrl+alt+F4; done
    sleep 1
    kill -0 $pid 2>/dev/null || fail "$program: the key storm closed it"
    end_with_esc "$program"
    echo "ok: $program: title, ${width}x$height, icon, Ctrl+Alt+Page Up and T change the picture, a key storm, Esc exit 0"
done

# Continuously repainted with the overlay composed over every paint: one uniform colour.
for program in starfield-overlay starfield-timed; do
    start_program "$program" 486 312
    import -window "$window" "$shots/$program.png"
    is_overlay_background "$shots/$program.png" || fail "$program: the window is not uniformly RGB(1, 0, 0)"
    end_with_esc "$program"
    echo "ok: $program: title, 486x312, icon, uniform RGB(1, 0, 0), Esc exit 0"
done

# The modal dialog: the text block travels between two pictures.
start_program starfield-modal 405 224
import -window "$window" "$shots/starfield-modal-1.png"
sleep 1
import -window "$window" "$shots/starfield-modal-2.png"
difference=$(compare -metric AE "$shots/starfield-modal-1.png" "$shots/starfield-modal-2.png" null: 2>&1)
[ "${difference%% *}" != 0 ] || fail "starfield-modal: the text did not move"
end_with_esc starfield-modal
echo "ok: starfield-modal: title, 405x224, icon, moving text, Esc exit 0"

for program in starfield-basic starfield-modal; do
    expect_close_ends "$program" "$bin/$program"
    echo "ok: $program: window manager close request, exit 0"
done
