#!/usr/bin/env bash
# Each program in a Wayland session without X, under weston's kiosk shell and under its
# desktop shell (where libdecor draws the title bar): it shows its picture (the star
# programs' alike to the frame tool's frames, streaks and then dots after T), sends a
# picture only when the compositor asked for one and none when nothing changed, and ends
# with exit 0 on Esc and on the title bar's close button. The key probe, typed at through
# the compositor, prints the lines it prints on X11 for the same keys.
# weston draws into a window of a virtual X server, which only weston talks to (Debian's
# headless weston offers no seat); keys and clicks go to that window.
# usage: wayland_session_test.sh BIN_DIR
set -u
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/virtual_desktop.sh
. "$here/../support/virtual_desktop.sh"
work=$(mktemp -d)
weston_pid=""
stop_weston() {
    [ -z "$weston_pid" ] || { kill "$weston_pid" 2>/dev/null; wait "$weston_pid" 2>/dev/null; }
    weston_pid=""
}
finish() {
    stop_weston
    virtual_desktop_stop
    rm -rf "$work"
}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Wider than weston's window, so the pointer can leave it and come back.
VIRTUAL_DESKTOP_SCREEN=1280x1024x24 virtual_desktop_start --no-wm || exit 1
# After the desktop's own trap, which this one takes in.
trap finish EXIT
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir "$work/shots"

output=""
start_weston() {  # SHELL
    weston --backend=x11-backend.so --use-pixman --width=1024 --height=768 --socket=starfield \
        --shell="$1" --no-config --idle-time=0 >"$work/weston.log" 2>&1 &
    weston_pid=$!
    for _ in $(seq 200); do
        [ -S "$XDG_RUNTIME_DIR/starfield" ] && break
        sleep 0.05
    done
    [ -S "$XDG_RUNTIME_DIR/starfield" ] || { echo "FAIL: weston did not start: $(tail -n 1 "$work/weston.log")"; exit 1; }
    output=""
    for _ in $(seq 200); do
        output=$(xdotool search --onlyvisible --class weston 2>/dev/null | head -n 1)
        [ -n "$output" ] && break
        sleep 0.05
    done
    [ -n "$output" ] || { echo "FAIL: weston's window did not appear"; exit 1; }
    # weston's window holds the keyboard, so weston gives it to each program's window.
    xdotool windowfocus --sync "$output"
    # weston draws its pointer where the X server's is: on the panel, it covers no window.
    xdotool mousemove --window "$output" 1 1
    # The desktop shell's panel and background come before any program.
    sleep 1
}

# What weston's window shows, as the X server has it.
screen() { import -window "$output" "$1"; }

# The program's window on the screen: "LEFT TOP RIGHT BOTTOM" of its client area. The
# kiosk shell centres it; on the desktop the frame is the dark box below the panel (the
# title bar and the picture, which is black where no star is), its client area at its foot;
# on a busy machine the frame may come a while after the picture.
client_box() {  # SIZE
    local w=${1%x*} h=${1#*x} box bw bh bx by
    if [ "$shell" = kiosk-shell.so ]; then
        echo "$(((1024 - w) / 2)) $(((768 - h) / 2)) $(((1024 + w) / 2)) $(((768 + h) / 2))"
        return
    fi
    for _ in $(seq 40); do
        screen "$work/screen.png" || return 1
        box=$(convert "$work/screen.png" -crop 1024x736+0+32 +repage -colorspace gray -threshold 6% -negate \
            -format '%@' info:) || return 1
        IFS='x+' read -r bw bh bx by <<<"$box"
        if [ "$bw" -eq "$w" ] && [ "$bh" -gt $((h + 10)) ]; then
            echo "$((bx + bw - w)) $((by + 32 + bh - h)) $((bx + bw)) $((by + 32 + bh))"
            return
        fi
        sleep 0.25
    done
    return 1
}

client_area() {  # SIZE OUT
    local left top right bottom
    read -r left top right bottom < <(client_box "$1") || return 1
    screen "$work/screen.png" || return 1
    convert "$work/screen.png" -crop "$1+$left+$top" +repage "$2"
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
    client_area "$2" "$picture" || { fail "$1 ($shell): no window on the screen"; return; }
    read -r low high < <(tool_lit_range "$2" "$3")
    lit=$(lit_pixels "$picture")
    [ "$(coloured_pixels "$picture")" = 0 ] || fail "$1 ($shell, $4): pixels that are not grey"
    [ $((lit * 5)) -ge $((low * 4)) ] && [ $((lit * 5)) -le $((high * 6)) ] ||
        fail "$1 ($shell, $4): $lit lit pixels, the frame tool's frames have $low to $high"
}

# From the protocol log of a run (WAYLAND_DEBUG): per picture of the program's own surface
# (its first), the rows it damaged, and "early" for a picture sent before the compositor's
# frame callback for the last one came.
pictures() {  # LOG
    awk '
        !surface && /create_surface\(new id wl_surface@/ {
            surface = $0; sub(/.*wl_surface@/, "", surface); sub(/[^0-9].*/, "", surface)
        }
        !surface { next }
        index($0, "-> wl_surface@" surface ".damage_buffer(") {
            split($0, args, /[(), ]+/); for (i in args) if (args[i] ~ /damage_buffer/) rows += args[i + 4]
        }
        index($0, "-> wl_surface@" surface ".frame(new id wl_callback@") {
            sub(/.*wl_callback@/, ""); sub(/\).*/, ""); waiting = $0
        }
        waiting != "" && index($0, "wl_callback@" waiting ".done(") { waiting = ""; done = 1 }
        index($0, "-> wl_surface@" surface ".attach(wl_buffer") { attached = 1; early = (count && !done) }
        index($0, "-> wl_surface@" surface ".commit()") && attached {
            print rows, (early ? "early" : "paced"); count++; rows = 0; attached = 0; done = 0
        }' "$1"
}

# The picture rules, for a run's log: never a picture before the last one's frame callback;
# a star program damages fewer than all rows in some picture; a dark one sends its first
# picture and then nothing, however often it paints.
check_pictures() {  # PROGRAM LOG HOLDS HEIGHT
    local list count
    list=$(pictures "$2")
    count=$(echo "$list" | grep -c .)
    [ "$count" -ge 1 ] || { fail "$1 ($shell): no picture went out"; return; }
    echo "$list" | grep -q early && fail "$1 ($shell): a picture went out before the compositor asked for one"
    case $3 in
        stars)
            echo "$list" | awk -v h="$4" '$1 < h {found = 1} END {exit !found}' ||
                fail "$1 ($shell): every picture damaged every row"
            ;;
        dark)
            [ "$count" -eq 1 ] || fail "$1 ($shell): $count pictures of an unchanging window, not 1"
            ;;
    esac
}

# Starts PROGRAM logging its protocol to LOG; its pid in $app, 0 when it ended at start.
start_program() {  # PROGRAM LOG
    env -u DISPLAY WAYLAND_DISPLAY=starfield WAYLAND_DEBUG=client "$bin/$1" 2>"$2" &
    app=$!
    sleep 2
    if ! kill -0 "$app" 2>/dev/null; then
        fail "$1 ($shell) ended at start: $(grep -v '^\[' "$2" | tail -n 1)"
        app=0
    fi
}

# Waits for the program to end by itself and checks its exit code.
check_ended() {  # PROGRAM HOW LOG
    for _ in $(seq 100); do
        kill -0 "$app" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$app" 2>/dev/null; then
        fail "$1 ($shell): $2 did not end it"
        kill "$app"
    fi
    wait "$app"
    local status=$?
    [ "$status" = 0 ] || fail "$1 ($shell): exit $status after $2: $(grep -v '^\[' "$3" | tail -n 1)"
}

# The close button: at the right end of the title bar, above the client area.
click_close() {  # SIZE
    local left top right bottom
    read -r left top right bottom < <(client_box "$1") || return 1
    # From outside weston's window, so weston sees the pointer come in, then over the button.
    xdotool mousemove 1200 900
    sleep 0.2
    xdotool mousemove --window "$output" $(((left + right) / 2)) $(((top + bottom) / 2))
    sleep 0.2
    xdotool mousemove --window "$output" $((right - 17)) $((top - 12))
    sleep 0.2
    xdotool click 1
    # The pointer back on the panel, where weston's cursor covers no window.
    xdotool mousemove --window "$output" 1 1
}

# program | client size | what the picture holds
cases=(
    "starfield-basic|486x312|stars"
    "starfield-compact|374x258|stars"
    "starfield-overlay|486x312|dark"
    "starfield-timed|486x312|dark"
    "starfield-modal|405x224|text"
)
run_programs() {
    local c program size holds picture log
    for c in "${cases[@]}"; do
        IFS='|' read -r program size holds <<<"$c"
        log="$work/$program-$shell.log"
        start_program "$program" "$log"
        [ "$app" = 0 ] && continue
        picture="$work/$program.png"
        case $holds in
            stars)
                check_star_picture "$program" "$size" "" streaks
                xdotool windowfocus --sync "$output" key t
                sleep 1
                check_star_picture "$program" "$size" "1:T" dots
                ;;
            dark)
                client_area "$size" "$picture" || fail "$program ($shell): no window on the screen"
                [ "$(convert "$picture" -format '%[fx:maxima*255]' info:)" -le 1 ] ||
                    fail "$program ($shell): the window is not dark"
                ;;
            text)
                client_area "$size" "$picture" || fail "$program ($shell): no window on the screen"
                [ "$(convert "$picture" -colorspace gray -threshold 99% -format '%[fx:round(mean*w*h)]' info:)" -gt 100 ] ||
                    fail "$program ($shell): no white text"
                ;;
        esac
        xdotool windowfocus --sync "$output" key Escape
        check_ended "$program" Esc "$log"
        check_pictures "$program" "$log" "$holds" "${size#*x}"
        [ "$shell" = desktop-shell.so ] || continue
        # Under the desktop shell, once more to close it from the title bar.
        start_program "$program" "$log"
        [ "$app" = 0 ] && continue
        click_close "$size" || fail "$program ($shell): no title bar to click"
        check_ended "$program" "the title bar's close button" "$log"
    done
}

k() { xdotool key --delay 30 "$@"; }
# One script of keys, typed at the key probe's window through whatever has the X focus.
type_keys() {
    k t shift+t a z 1 shift+1 semicolon shift+semicolon bracketleft slash grave apostrophe
    # A storm of Alt chords and plain F4: never a close.
    for _ in $(seq 5); do xdotool key --delay 0 alt+Home t F4 alt+F3; done
    k Num_Lock KP_1 KP_Divide Num_Lock KP_1 KP_Enter
    k Control_R+t shift+Shift_R+t super Menu Prior Next Home End F1 F12 BackSpace Tab Return space
    # Auto-repeat (only its first repeat is compared: how many come depends on timing).
    xdotool keydown t
    sleep 1
    xdotool keyup t
    k alt+t F10 Escape
}
# On a German layout: the keys a US keyboard lacks, y and z, Shift+2, AltGr (keycode 108)
# and Ctrl+Alt's third level, the dead keys ´ (21) and ^ (49) with what follows them.
type_german_keys() {
    k ssharp udiaeresis odiaeresis adiaeresis plus numbersign less y z shift+2 shift+7
    xdotool keydown --delay 30 108 key --delay 30 q e keyup --delay 30 108
    k 21 e 21 space 21 t 49 o 49 49 shift+21 a
    k ctrl+alt+q Escape
}

# The probe's lines for a script of keys: on X11 (its own window on the virtual X server) or
# on Wayland (through weston's window); the first auto-repeat of T only.
probe_lines() {  # x11|wayland OUT SCRIPT
    local pid window
    if [ "$1" = x11 ]; then
        STARFIELD_DISPLAY=x11 "$bin/key-probe" >"$2.raw" 2>"$2.err" &
        pid=$!
        window=$(timeout 30 xdotool search --sync --name '^key probe$' | head -n 1)
        [ -n "$window" ] || { fail "no key probe window on X11"; kill "$pid"; return 1; }
        xdotool windowfocus --sync "$window"
    else
        env -u DISPLAY WAYLAND_DISPLAY=starfield "$bin/key-probe" >"$2.raw" 2>"$2.err" &
        pid=$!
        sleep 2
        xdotool windowfocus --sync "$output"
    fi
    sleep 0.3
    "$3"
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && { fail "the key probe ($1) did not end at Esc"; kill "$pid"; }
    wait "$pid"
    awk '!(/^WM_(KEYDOWN|CHAR) 0x(54|74) 0x40140001$/ && seen[$0]++)' "$2.raw" >"$2"
}

shell=kiosk-shell.so
start_weston "$shell"
run_programs
stop_weston

same_lines() {  # WHAT NAME
    cmp -s "$work/$2-x11" "$work/$2-wayland" && return
    fail "$1 key lines differ ($(wc -l <"$work/$2-x11") on X11, $(wc -l <"$work/$2-wayland") on Wayland)"
    diff -u "$work/$2-x11" "$work/$2-wayland" | sed -n '3,60p'
}

shell=desktop-shell.so
start_weston "$shell"
run_programs
probe_lines wayland "$work/keys-wayland" type_keys
stop_weston
probe_lines x11 "$work/keys-x11" type_keys
[ "$(grep -c '^WM_KEYDOWN' "$work/keys-x11")" -ge 40 ] || fail "the key probe on X11 printed too few key lines"
grep -q 'WM_CLOSE\|WM_SYSCOMMAND 0xf060' "$work/keys-wayland" && fail "a plain F4 after Alt chords closed the probe"
grep -q "^WM_KEYDOWN 0x54 0x40140001$" "$work/keys-wayland" || fail "a held T did not repeat on Wayland"
same_lines US keys

# weston takes its keymap from the X server's when it starts. The X server goes back to its
# first keymap whenever its last client leaves, so a quiet client holds it through this part.
xprop -root -spy >/dev/null &
holder=$!
setxkbmap de
shell=kiosk-shell.so
start_weston "$shell"
probe_lines wayland "$work/german-wayland" type_german_keys
stop_weston
probe_lines x11 "$work/german-x11" type_german_keys
setxkbmap us
kill "$holder"
wait "$holder" 2>/dev/null
# ß (VK_OEM_4), AltGr's @ and the dead ´ on their own, so that a keymap weston did not
# take cannot pass as agreement.
for line in '^WM_KEYDOWN 0xdb ' '^WM_CHAR 0x40 ' '^WM_DEADCHAR 0xb4 '; do
    grep -q "$line" "$work/german-wayland" || fail "no '$line' among the German key lines on Wayland"
done
same_lines German german

# No seat (weston's headless backend has none): pictures still go out at the compositor's
# pace, and when the compositor goes the program ends with one line, exit 1.
shell=headless
weston --backend=headless-backend.so --use-pixman --socket=seatless --shell=desktop-shell.so --no-config \
    --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 200); do
    [ -S "$XDG_RUNTIME_DIR/seatless" ] && break
    sleep 0.05
done
env -u DISPLAY WAYLAND_DISPLAY=seatless WAYLAND_DEBUG=client "$bin/starfield-basic" 2>"$work/seatless.log" &
app=$!
sleep 2
if kill -0 "$app" 2>/dev/null; then
    [ "$(pictures "$work/seatless.log" | grep -c paced)" -ge 2 ] || fail "starfield-basic (no seat): no pictures at the compositor's pace"
    pictures "$work/seatless.log" | grep -q early && fail "starfield-basic (no seat): a picture before the compositor asked"
    stop_weston
    for _ in $(seq 100); do
        kill -0 "$app" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$app" 2>/dev/null && { fail "starfield-basic (no seat) went on without its compositor"; kill "$app"; }
    wait "$app"
    status=$?
    lines=$(grep -v '^\[' "$work/seatless.log")
    [ "$status" = 1 ] && [ "$lines" = "starfield: the connection to the display was lost" ] ||
        fail "starfield-basic (no seat): exit $status at the compositor's end, saying: $lines"
else
    fail "starfield-basic (no seat) ended at start: $(grep -v '^\[' "$work/seatless.log" | tail -n 1)"
fi

# A compositor that draws the decorations itself (sway, headless, with a seat but no
# keyboard): the window asks it for them instead of loading libdecor, its pictures go out
# at the compositor's pace, and the compositor's close request ends it with exit 0. sway
# refuses to run as root, so there it runs as nobody, in a runtime directory of its own.
if command -v sway >/dev/null; then
    shell=sway
    sway_dir=$(mktemp -d)
    as=()
    if [ "$(id -u)" = 0 ]; then
        chown 65534:65534 "$sway_dir"
        as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
    echo 'output * mode 1024x768' >"$sway_dir/config"
    env XDG_RUNTIME_DIR="$sway_dir" HOME="$sway_dir" WLR_BACKENDS=headless WLR_RENDERER=pixman \
        WLR_LIBINPUT_NO_DEVICES=1 "${as[@]}" sway -c "$sway_dir/config" >"$work/sway.log" 2>&1 &
    weston_pid=$!
    socket=""
    for _ in $(seq 200); do
        for candidate in "$sway_dir"/wayland-*; do
            [ -S "$candidate" ] && socket=${candidate##*/}
        done
        [ -n "$socket" ] && [ -n "$(ls "$sway_dir"/sway-ipc.* 2>/dev/null)" ] && break
        sleep 0.05
    done
    log="$work/sway-basic.log"
    env -u DISPLAY XDG_RUNTIME_DIR="$sway_dir" WAYLAND_DISPLAY="$socket" WAYLAND_DEBUG=client \
        "$bin/starfield-basic" 2>"$log" &
    app=$!
    sleep 2
    if kill -0 "$app" 2>/dev/null; then
        grep -q 'zxdg_toplevel_decoration_v1@[0-9]*\.set_mode(2)' "$log" ||
            fail "starfield-basic (sway): no server-side decorations asked for"
        [ "$(grep -c 'create_surface(' "$log")" = 1 ] || fail "starfield-basic (sway): surfaces besides its own (libdecor's?)"
        [ "$(pictures "$log" | grep -c paced)" -ge 2 ] || fail "starfield-basic (sway): no pictures at the compositor's pace"
        pictures "$log" | grep -q early && fail "starfield-basic (sway): a picture before the compositor asked"
        env SWAYSOCK="$(ls "$sway_dir"/sway-ipc.*)" "${as[@]}" swaymsg '[app_id="starfield-basic"] kill' >/dev/null ||
            fail "sway did not take the close request"
        check_ended starfield-basic "the compositor's close request" "$log"
    else
        fail "starfield-basic (sway) ended at start: $(grep -v '^\[' "$log" | tail -n 1)"
    fi
    stop_weston
    rm -rf "$sway_dir"
else
    echo "sway is missing: the part with the compositor's own decorations did not run"
fi

[ "$failures" -eq 0 ] && echo "every program showed its picture on Wayland, sent only what changed and ended on Esc and on close; the keys agree with X11"
[ "$failures" -eq 0 ]
