#!/usr/bin/env bash
# The programs in surroundings that fight them, each with its defined outcome: a picture
# that stays up and Esc ending it with exit code 0, or one line on standard error and exit
# code 1. One row per case; a row names the virtual desktop's screen (Xvfb's WxHxDEPTH; a
# new desktop starts where it changes), its command (environment, program, redirections),
# what is done to the window once it is up, and the outcome:
#   picture          a window whose picture is not all black, still running after the
#                    action, ended by Esc with exit code 0
#   line REGEX       no window needed: exit code 1 and exactly one line on standard error,
#                    matching REGEX (extended)
set -u
bin=$1
shots=$2
source "$(dirname "$0")/desktop.sh"
mkdir -p "$shots"
scratch=$(mktemp -d)
export PATH="$bin:$PATH"

# A font configuration that lists no font at all.
printf '<?xml version="1.0"?>\n<fontconfig><cachedir>%s</cachedir></fontconfig>\n' "$scratch" >"$scratch/no-fonts.conf"
# An X server that wants a cookie, an authority file with another one, and a display
# number no server has. A process with four descriptors has one besides the standard ones
# (what the test's runner left open is closed first); with five, the display would open but
# not read its authority file.
cookie_server() {
    local fifo="$scratch/displayfd" number=""
    mkfifo "$fifo"
    touch "$scratch/server-cookie" "$scratch/wrong-cookie"
    xauth -q -f "$scratch/server-cookie" add :0 MIT-MAGIC-COOKIE-1 "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
    Xvfb -displayfd 3 -auth "$scratch/server-cookie" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    cookie_server_pid=$!
    read -r -t 20 number <"$fifo"
    [ -n "$number" ] || fail "no X server that wants a cookie"
    cookie_display=":$number"
    xauth -q -f "$scratch/wrong-cookie" add "$cookie_display" MIT-MAGIC-COOKIE-1 00112233445566778899aabbccddeeff
}
cookie_server
stale=99
while [ -e "/tmp/.X$stale-lock" ] || [ -e "/tmp/.X11-unix/X$stale" ]; do stale=$((stale + 1)); done

# Actions on the window ($window) once it is up.
nothing() { :; }
# Another client unmaps and maps the window, the window manager unmanaging and managing it
# each time; the requests the program makes about the frames that go away are refused.
unmap_map_storm() {
    for _ in $(seq 50); do
        xdotool windowunmap "$window"
        xdotool windowmap "$window"
    done 2>/dev/null
    sleep 0.5
}

rows=$(cat <<ROWS
storm basic|1024x768x24|starfield-basic|unmap_map_storm|picture
storm overlay|1024x768x24|starfield-overlay|unmap_map_storm|picture
storm modal|1024x768x24|starfield-modal|unmap_map_storm|picture
no fonts, text|1024x768x24|FONTCONFIG_FILE=$scratch/no-fonts.conf starfield-modal|nothing|line ^starfield: cannot draw text: no font is installed$
no fonts, text on every paint|1024x768x24|FONTCONFIG_FILE=$scratch/no-fonts.conf starfield-overlay|nothing|line ^starfield: cannot draw text: no font is installed$
no fonts, no text|1024x768x24|FONTCONFIG_FILE=$scratch/no-fonts.conf starfield-basic|nothing|picture
standard error closed, fontconfig warns|1024x768x24|FONTCONFIG_FILE=/dev/null starfield-modal 2>&-|nothing|picture
stale display|1024x768x24|DISPLAY=:$stale starfield-basic|nothing|line ^starfield: no X server answers at DISPLAY=:$stale$
wrong display|1024x768x24|DISPLAY=nowhere starfield-modal|nothing|line ^starfield: the X display DISPLAY=nowhere cannot be opened$
wrong cookie|1024x768x24|DISPLAY=$cookie_display XAUTHORITY=$scratch/wrong-cookie starfield-basic|nothing|line ^starfield: the X server at DISPLAY=$cookie_display refused the connection's authorisation .*$
no authority file|1024x768x24|DISPLAY=$cookie_display XAUTHORITY=$scratch/none starfield-overlay|nothing|line ^starfield: the X server at DISPLAY=$cookie_display refused the connection's authorisation .*$
four descriptors|1024x768x24|sh -c 'exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-; ulimit -n 4; exec starfield-timed'|nothing|line ^starfield: too few file descriptors are left to open the display DISPLAY=:[0-9]+ .*$
five descriptors|1024x768x24|sh -c 'exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-; ulimit -n 5; exec starfield-compact'|nothing|line ^starfield: too few file descriptors are left to open the display DISPLAY=:[0-9]+ .*$
output without a CRTC|800x600x24|sh -c 'screen-mode off && exec starfield-basic'|nothing|picture
ROWS
)

# Run as `( ... ) &` so the program is the background job itself, with the row's own
# redirections applied after the ones that capture its standard error.
start_row() {  # COMMAND ERRFILE
    ( eval "exec env $1" ) 2>"$2" &
    pid=$!
}

failures=0
check() {  # NAME CONDITION MESSAGE
    if ! eval "$2"; then
        echo "FAIL: $1: $3" >&2
        failures=$((failures + 1))
        return 1
    fi
}

# The brightest channel of the window's picture, 0 when it is all black.
brightest() {  # WINDOW FILE
    import -window "$1" "$2" 2>/dev/null && convert "$2" -format '%[fx:maxima]' info:
}

screen=""
while IFS='|' read -r name row_screen command action expect; do
    if [ "$row_screen" != "$screen" ]; then
        [ -n "$screen" ] && virtual_desktop_stop
        screen=$row_screen
        VIRTUAL_DESKTOP_SCREEN=$screen virtual_desktop_start || fail "no virtual desktop with a $screen screen"
        trap 'virtual_desktop_stop; kill "$cookie_server_pid"; rm -rf "$scratch"' EXIT
    fi
    err="$scratch/stderr"
    before=$failures
    start_row "$command" "$err"
    case $expect in
        picture)
            if ! window=$(find_window "starfield window"); then
                check "$name" false "no window; standard error: $(cat "$err")"
                kill "$pid" 2>/dev/null
                wait "$pid" 2>/dev/null
                continue
            fi
            "$action"
            window=$(find_window "starfield window") || window=""
            shot="$shots/hostile-${name//[^a-z0-9]/-}.png"
            check "$name" 'kill -0 "$pid" 2>/dev/null' "ended by itself; standard error: $(cat "$err")" || { wait "$pid"; continue; }
            light=$(brightest "$window" "$shot")
            check "$name" 'awk -v l="${light:-0}" "BEGIN {exit !(l > 0)}"' "the picture is all black ($shot)"
            send_key "$window" Escape
            wait_exit "$pid"
            check "$name" '[ "$EXIT_CODE" = 0 ]' "Esc ended it with exit code $EXIT_CODE"
            ;;
        line\ *)
            wait_exit "$pid"
            check "$name" '[ "$EXIT_CODE" = 1 ]' "exit code $EXIT_CODE, not 1; standard error: $(cat "$err")"
            check "$name" '[ "$(wc -l <"$err")" = 1 ] && grep -Eq "${expect#line }" "$err"' \
                "standard error is not one line matching '${expect#line }': $(cat "$err")"
            ;;
    esac
    [ "$failures" = "$before" ] && echo "ok: $name: $expect"
done <<<"$rows"
[ "$failures" = 0 ]
