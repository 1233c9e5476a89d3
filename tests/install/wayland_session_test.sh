#!/usr/bin/env bash
# Each program in a Wayland session without X: it opens its window through SDL's Wayland
# driver, shows its picture (the star programs' alike to the frame tool's frames, streaks
# and then dots after T), and Esc ends it with exit 0.
# Debian's headless weston offers no seat, and SDL ends in a crash without one; so weston
# draws into a window of a virtual X server, which only weston talks to. Its kiosk shell
# puts the window at the output's top left, where the screenshot is cut.
# usage: wayland_session_test.sh BIN_DIR
set -u
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/virtual_desktop.sh
. "$here/../support/virtual_desktop.sh"
work=$(mktemp -d)
weston_pid=""
finish() {
    [ -z "$weston_pid" ] || kill "$weston_pid" 2>/dev/null
    virtual_desktop_stop
    rm -rf "$work"
}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

virtual_desktop_start --no-wm || exit 1
# After the desktop's own trap, which this one takes in.
trap finish EXIT
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=x11-backend.so --use-pixman --width=1024 --height=768 --socket=starfield \
    --shell=kiosk-shell.so --debug --no-config --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 200); do
    [ -S "$XDG_RUNTIME_DIR/starfield" ] && break
    sleep 0.05
done
[ -S "$XDG_RUNTIME_DIR/starfield" ] || { echo "FAIL: weston did not start: $(tail -n 1 "$work/weston.log")"; exit 1; }
# weston's window on the X server holds the keyboard: it has the X focus before any program
# starts, so weston gives the keyboard to each program's window as it maps it.
output=""
for _ in $(seq 200); do
    output=$(xdotool search --onlyvisible --class weston 2>/dev/null | head -n 1)
    [ -n "$output" ] && break
    sleep 0.05
done
[ -n "$output" ] || { echo "FAIL: weston's window did not appear"; exit 1; }
xdotool windowfocus --sync "$output"
mkdir "$work/shots"

# The program's client area, WIDTHxHEIGHT at the top left, from a screenshot of the output.
client_area() {  # SIZE OUT
    rm -f "$work/shots"/*.png
    (cd "$work/shots" && WAYLAND_DISPLAY=starfield weston-screenshooter) || return 1
    convert "$work/shots"/*.png -crop "$1+0+0" +repage "$2"
}

lit_pixels() { convert "$1" -colorspace gray -threshold 0 -format '%[fx:round(mean*w*h)]' info:; }
# Pixels whose red, green and blue differ: none in a star frame, whose stars are grey.
coloured_pixels() {
    convert "$1" -fx 'abs(r-g)+abs(g-b) > 0' -colorspace gray -format '%[fx:round(mean*w*h)]' info:
}

# The fewest and most lit pixels of the frame tool's frames 200 to 400, with KEYS.
tool_lit_range() {  # SIZE KEYS
    local dir="$work/tool" counts
    rm -rf "$dir" && mkdir "$dir"
    "$bin/starfield-frames" --size "$1" --frames 400 ${2:+--keys "$2"} --ppm "$dir" \
        --dump 200,250,300,350,400 >/dev/null || return 1
    counts=$(for f in "$dir"/*.ppm; do lit_pixels "$f"; echo; done | sort -n)
    echo "$(echo "$counts" | head -n 1) $(echo "$counts" | tail -n 1)"
}

# A star picture: grey only, and lit like the tool's frames, within a fifth either way.
check_star_picture() {  # PROGRAM SIZE KEYS WHAT
    local picture="$work/$1-$4.png" lit low high
    client_area "$2" "$picture" || { fail "$1: no screenshot"; return; }
    read -r low high < <(tool_lit_range "$2" "$3")
    lit=$(lit_pixels "$picture")
    [ "$(coloured_pixels "$picture")" = 0 ] || fail "$1 ($4): pixels that are not grey"
    [ $((lit * 5)) -ge $((low * 4)) ] && [ $((lit * 5)) -le $((high * 6)) ] ||
        fail "$1 ($4): $lit lit pixels, the frame tool's frames have $low to $high"
}

# program | client size | what the picture holds
cases=(
    "starfield-basic|486x312|stars"
    "starfield-compact|374x258|stars"
    "starfield-overlay|486x312|dark"
    "starfield-timed|486x312|dark"
    "starfield-modal|405x224|text"
)
for c in "${cases[@]}"; do
    IFS='|' read -r program size holds <<<"$c"
    env -u DISPLAY WAYLAND_DISPLAY=starfield "$bin/$program" 2>"$work/$program.err" &
    app=$!
    sleep 2
    if ! kill -0 "$app" 2>/dev/null; then
        fail "$program ended at start: $(tail -n 1 "$work/$program.err")"
        continue
    fi
    picture="$work/$program.png"
    case $holds in
        stars)
            check_star_picture "$program" "$size" "" streaks
            xdotool windowfocus --sync "$output" key t
            sleep 1
            check_star_picture "$program" "$size" "1:T" dots
            ;;
        dark)
            client_area "$size" "$picture" || fail "$program: no screenshot"
            [ "$(convert "$picture" -format '%[fx:maxima*255]' info:)" -le 1 ] ||
                fail "$program: the window is not dark"
            ;;
        text)
            client_area "$size" "$picture" || fail "$program: no screenshot"
            [ "$(convert "$picture" -colorspace gray -threshold 99% -format '%[fx:round(mean*w*h)]' info:)" -gt 100 ] ||
                fail "$program: no white text"
            ;;
    esac
    xdotool windowfocus --sync "$output" key Escape
    for _ in $(seq 100); do
        kill -0 "$app" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$app" 2>/dev/null; then
        fail "$program: Esc did not end it"
        kill "$app"
    fi
    wait "$app"
    status=$?
    [ "$status" = 0 ] || fail "$program: exit $status after Esc: $(tail -n 1 "$work/$program.err")"
done
[ "$failures" -eq 0 ] && echo "every program showed its picture on Wayland and ended on Esc"
[ "$failures" -eq 0 ]
