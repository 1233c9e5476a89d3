#!/usr/bin/env bash
# The native programs on screens of every depth X offers besides the desktop tests' 24 bits:
# each shows its picture in the screen's format (grey stars on black, the text in white)
# and ends with exit code 0 on Esc.
set -u
bin=$1
shots=$2
source "$(dirname "$0")/desktop.sh"
mkdir -p "$shots"

# The share of pixels that are white, in a picture taken of a window.
white_share() {  # FILE
    convert "$1" -fill black +opaque white -threshold 50% -format '%[fx:mean]' info:
}

for depth in 30 16 15 8; do
    VIRTUAL_DESKTOP_SCREEN=1024x768x$depth virtual_desktop_start --no-wm || fail "no virtual screen of depth $depth"

    "$bin/starfield-basic" &
    pid=$!
    window=$(find_window "starfield window") || fail "starfield-basic, depth $depth: no window"
    # A black window (nothing converted) lights nothing; a wrong conversion lights everything.
    # A loaded machine may take a while for the first picture.
    for _ in $(seq 20); do
        sleep 0.5
        lit=$(lit_share "$window" "$shots/depth$depth-starfield-basic.png")
        awk -v l="$lit" 'BEGIN {exit !(l > 0.002 && l < 0.2)}' && break
    done
    awk -v l="$lit" 'BEGIN {exit !(l > 0.002 && l < 0.2)}' ||
        fail "starfield-basic, depth $depth: $lit of the window is lit"
    send_key "$window" Escape
    wait_exit $pid
    [ "$EXIT_CODE" = 0 ] || fail "starfield-basic, depth $depth: Esc ended it with exit code $EXIT_CODE"

    "$bin/starfield-modal" &
    pid=$!
    window=$(find_window "starfield window") || fail "starfield-modal, depth $depth: no window"
    for _ in $(seq 20); do
        sleep 0.5
        import -window "$window" "$shots/depth$depth-starfield-modal.png"
        white=$(white_share "$shots/depth$depth-starfield-modal.png")
        awk -v w="$white" 'BEGIN {exit !(w > 0.005)}' && break
    done
    awk -v w="$white" 'BEGIN {exit !(w > 0.005)}' || fail "starfield-modal, depth $depth: no white text ($white)"
    send_key "$window" Escape
    wait_exit $pid
    [ "$EXIT_CODE" = 0 ] || fail "starfield-modal, depth $depth: Esc ended it with exit code $EXIT_CODE"

    virtual_desktop_stop
    echo "ok: depth $depth: stars and text in the screen's format, Esc exit 0"
done
