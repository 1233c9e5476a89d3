# A virtual desktop for real windows: an Xvfb that picks its own free display number
# (-displayfd, so two runs never race for one), optionally with the openbox window manager.
# Sourced by ./dev and by the tests of real windows.
#   virtual_desktop_start [--no-wm]   starts it and exports DISPLAY; stopped at exit; its
#                                     screen is 1024x768x24 unless VIRTUAL_DESKTOP_SCREEN says;
#                                     when it cannot, prints why on stderr, keeps it in
#                                     VIRTUAL_DESKTOP_FAILURE and returns 1
#   virtual_desktop_stop

virtual_desktop_start() {
    local with_wm=1 fifo number="" log
    [ "${1:-}" = --no-wm ] && with_wm=0
    VIRTUAL_DESKTOP_FAILURE=""
    fifo=$(mktemp -u)
    mkfifo "$fifo" 2>/dev/null || { virtual_desktop_failed "could not make a FIFO at $fifo"; return 1; }
    log=$(mktemp) || { virtual_desktop_failed "could not make a temporary file"; return 1; }
    # -noreset: without a window manager, a tool that looks for a window may be the last client
    # to leave, and a server that resets then refuses the program connecting meanwhile.
    Xvfb -displayfd 3 -screen 0 "${VIRTUAL_DESKTOP_SCREEN:-1024x768x24}" -nolisten tcp -noreset \
        3>"$fifo" >/dev/null 2>"$log" &
    VIRTUAL_DESKTOP_XVFB=$!
    VIRTUAL_DESKTOP_WM=""
    virtual_desktop_stop_at_exit
    read -r -t 20 number <"$fifo" || true
    rm -f "$fifo"
    [ -n "$number" ] || {
        virtual_desktop_failed "Xvfb did not start: $(virtual_desktop_last_line "$log")"
        return 1
    }
    rm -f "$log"
    export DISPLAY=":$number"
    [ "$with_wm" = 1 ] || return 0
    virtual_desktop_start_openbox
}

# openbox claims the root window before it has finished starting, and a window mapped in
# between is never managed nor shown. It runs its --startup command once it manages windows:
# only that says the desktop is ready.
virtual_desktop_start_openbox() {
    local ready log end=$((SECONDS + 60))
    ready=$(mktemp -u)
    log=$(mktemp)
    openbox --startup "touch $ready" >/dev/null 2>"$log" &
    VIRTUAL_DESKTOP_WM=$!
    # Its first start on a busy machine builds the font cache: a minute is plenty.
    while [ "$SECONDS" -lt "$end" ]; do
        [ -e "$ready" ] && { rm -f "$ready" "$log"; return 0; }
        kill -0 "$VIRTUAL_DESKTOP_WM" 2>/dev/null || {
            wait "$VIRTUAL_DESKTOP_WM"
            virtual_desktop_failed "openbox exited (status $?) before it managed windows: $(virtual_desktop_last_line "$log")"
            VIRTUAL_DESKTOP_WM=""
            return 1
        }
        sleep 0.02
    done
    virtual_desktop_failed "openbox did not finish starting within 60 s: $(virtual_desktop_last_line "$log")"
    return 1
}

virtual_desktop_failed() {  # REASON
    VIRTUAL_DESKTOP_FAILURE=$1
    echo "virtual desktop: $1" >&2
}

# What a tool last said on stderr, for the one line that says why it did not start.
virtual_desktop_last_line() {  # LOG
    local line
    line=$(grep -v '^[[:space:]]*$' "$1" 2>/dev/null | tail -n 1)
    rm -f "$1"
    echo "${line:-it said nothing}"
}

# Stops the desktop at exit before what the caller's own exit trap does, which stays.
virtual_desktop_stop_at_exit() {
    local -a previous
    eval "previous=($(trap -p EXIT))"
    case ${previous[2]:-} in
        virtual_desktop_stop*) ;;
        "") trap virtual_desktop_stop EXIT ;;
        *) trap "virtual_desktop_stop; ${previous[2]}" EXIT ;;
    esac
}

virtual_desktop_stop() {
    local pids="${VIRTUAL_DESKTOP_WM:-} ${VIRTUAL_DESKTOP_XVFB:-}"
    [ -n "${pids// /}" ] || return 0
    kill $pids 2>/dev/null
    wait $pids 2>/dev/null
    VIRTUAL_DESKTOP_WM="" VIRTUAL_DESKTOP_XVFB=""
}
