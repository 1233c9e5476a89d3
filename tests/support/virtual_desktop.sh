# A virtual desktop for real windows: an Xvfb that picks its own free display number
# (-displayfd, so two runs never race for one), optionally with the openbox window manager.
# Sourced by ./dev and by the tests of real windows.
#   virtual_desktop_start [--no-wm]   starts it and exports DISPLAY; stopped at exit; its
#                                     screen is 1024x768x24 unless VIRTUAL_DESKTOP_SCREEN says
#   virtual_desktop_stop

virtual_desktop_start() {
    local with_wm=1 fifo number=""
    [ "${1:-}" = --no-wm ] && with_wm=0
    fifo=$(mktemp -u)
    mkfifo "$fifo" || return 1
    Xvfb -displayfd 3 -screen 0 "${VIRTUAL_DESKTOP_SCREEN:-1024x768x24}" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    VIRTUAL_DESKTOP_XVFB=$!
    VIRTUAL_DESKTOP_WM=""
    trap virtual_desktop_stop EXIT
    read -r -t 20 number <"$fifo" || true
    rm -f "$fifo"
    [ -n "$number" ] || { echo "virtual desktop: Xvfb did not start" >&2; return 1; }
    export DISPLAY=":$number"
    [ "$with_wm" = 1 ] || return 0
    openbox >/dev/null 2>&1 &
    VIRTUAL_DESKTOP_WM=$!
    # The window manager has claimed the root window a moment before it manages new windows:
    # on a machine's first start, a window shown at once was never mapped.
    local _
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && { sleep 0.5; return 0; }
        sleep 0.05
    done
    echo "virtual desktop: openbox did not start" >&2
    return 1
}

virtual_desktop_stop() {
    local pids="$VIRTUAL_DESKTOP_WM ${VIRTUAL_DESKTOP_XVFB:-}"
    [ -n "${pids// /}" ] || return 0
    kill $pids 2>/dev/null
    wait $pids 2>/dev/null
    VIRTUAL_DESKTOP_WM="" VIRTUAL_DESKTOP_XVFB=""
}
