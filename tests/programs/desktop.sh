# Helpers for tests of real windows on the virtual desktop (virtual_desktop_start): find,
# drive and photograph a program's window. Sourced by the desktop tests.

source "$(dirname "${BASH_SOURCE[0]}")/../support/virtual_desktop.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Waits up to 30 s for a window with the given title; prints its id.
find_window() {
    local title=$1 id
    for _ in $(seq 300); do
        id=$(xdotool search --name "^$title\$" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# Waits up to 20 s for a child process to end and sets EXIT_CODE (124 if it did not end). It
# must run in the shell that started the child, not in a command substitution.
wait_exit() {
    local pid=$1
    for _ in $(seq 200); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$pid" 2>/dev/null && { wait "$pid" 2>/dev/null; EXIT_CODE=124; return; }
    wait "$pid"
    EXIT_CODE=$?
}

send_key() {  # WINDOW KEY...
    local window=$1
    shift
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window"
    xdotool key --delay 30 "$@"
}

# The share of non-black pixels in a window's picture.
lit_share() {  # WINDOW FILE
    import -window "$1" "$2"
    convert "$2" -threshold 0 -format '%[fx:mean]' info:
}

colours_of() {  # FILE -> number of distinct colours
    convert "$1" -format '%k' info:
}

# The picture of a program whose overlay covers every paint: all RGB(1, 0, 0).
is_overlay_background() {  # FILE
    [ "$(colours_of "$1")" = 1 ] && convert "$1" -format '%[pixel:p{0,0}]' info: | grep -q 'srgb(1,0,0)'
}

# Starts a command, asks the window manager to close its window, and requires exit code 0.
expect_close_ends() {  # NAME COMMAND...
    local name=$1
    shift
    "$@" &
    local pid=$!
    find_window "starfield window" >/dev/null || fail "$name: no window for the close request"
    wmctrl -c "starfield window"
    wait_exit $pid
    [ "$EXIT_CODE" = 0 ] || fail "$name: close request ended it with exit code $EXIT_CODE"
}
