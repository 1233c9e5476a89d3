#!/usr/bin/env bash
# Makes the README's pictures from a native build (./dev build or ./dev run first):
#   docs/make-pictures.sh [all|frames|windows]
# frames:  starfield-basic and starfield-compact as animations rendered by starfield-frames,
#          with the keys pressed (faster, dots, streaks again)
# windows: starfield-modal as an animation and stills of starfield-overlay and
#          starfield-timed, captured from their real windows on a virtual X server
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/bin
what=${1:-all}

# Frame 20: three steps faster; frame 60: dots; frame 100: streaks again.
keys="20:PRIOR,21:PRIOR,22:PRIOR,60:T,100:T"

frames() {
    "$bin/starfield-frames" --size 486x312 --frames 130 --keys "$keys" --gif docs/starfield-basic.gif --delay 30 >/dev/null
    "$bin/starfield-frames" --size 374x258 --frames 130 --keys "$keys" --gif docs/starfield-compact.gif --delay 30 >/dev/null
}

# Starts PROGRAM and sets app to its process and window to its window.
start_program() {  # PROGRAM
    local _
    window=""
    "$bin/$1" >/dev/null &
    app=$!
    for _ in $(seq 100); do
        window=$(xdotool search --name '^starfield window$' 2>/dev/null | head -n 1) || true
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "make-pictures: $1 opened no window" >&2; exit 1; }
}

windows() {
    local shots i
    shots=$(mktemp -d)
    # shellcheck source=../tests/support/virtual_desktop.sh
    . tests/support/virtual_desktop.sh
    virtual_desktop_start --no-wm
    for program in starfield-overlay starfield-timed; do
        start_program "$program"
        sleep 1
        import -window "$window" "docs/$program.png"
        kill "$app"
    done
    start_program starfield-modal
    sleep 1
    # The text block travels at a few pixels per tick: 40 frames 0.1 s apart show it moving.
    for i in $(seq -w 1 40); do
        import -window "$window" "$shots/$i.png"
        sleep 0.1
    done
    kill "$app"
    convert -delay 10 -loop 0 "$shots"/*.png -layers Optimize docs/starfield-modal.gif
    rm -rf "$shots"
}

case "$what" in
    frames) frames ;;
    windows) windows ;;
    all) frames && windows ;;
    *) echo "usage: docs/make-pictures.sh [all|frames|windows]" >&2; exit 2 ;;
esac
ls -l docs/*.gif docs/*.png
