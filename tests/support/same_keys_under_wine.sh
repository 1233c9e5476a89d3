#!/usr/bin/env bash
# Types one keyboard and focus script with real keys (xdotool on a virtual desktop with a
# window manager) at the key probe, natively (the SDL display) and its Windows build under
# Wine, and requires the lines of both to be identical. Exits 77 (skipped) when the Windows
# build, Wine, Xvfb, openbox, xdotool or xmessage is missing.
#   same_keys_under_wine.sh NATIVE_PROBE WINDOWS_PROBE WINE_PREFIX
set -uo pipefail
native=$1 windows=$2 prefix=$3
[ -f "$windows" ] || { echo "no Windows build at $windows"; exit 77; }
for tool in wine Xvfb openbox xdotool xmessage; do
    command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 77; }
done
. "$(dirname "$0")/virtual_desktop.sh"

work=$(mktemp -d)
other=""
finish() {
    [ -n "$other" ] && kill "$other" 2>/dev/null
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null
    virtual_desktop_stop
    rm -rf "$work"
}
virtual_desktop_start || { rm -rf "$work"; exit 1; }
trap finish EXIT  # in place of the one virtual_desktop_start sets
# A window of another program to give the focus to.
xmessage -name other-window "another program" >/dev/null 2>&1 &
other=$!
away=$(xdotool search --sync --name '^other-window$' | head -1)

keys() { xdotool "$@"; }

# The script; the probe's window is $probe. Esc at the end lets the probe go.
type_script() {
    local probe=$1 i
    keys windowactivate --sync "$probe"
    sleep 0.3
    # A storm of Alt chords and plain F4: never a close.
    for i in $(seq 15); do keys key --delay 0 alt+Home t F4 alt+F3; done
    # The numpad with NumLock off, then on.
    keys key KP_Prior KP_Next KP_Home KP_End KP_Up KP_Down KP_Left KP_Right KP_Begin KP_Insert KP_Delete \
        KP_Enter KP_Divide KP_Multiply KP_Subtract KP_Add
    keys key Num_Lock KP_Prior KP_Next KP_Home KP_End KP_Up KP_Down KP_Left KP_Right KP_Begin KP_Insert \
        KP_Delete KP_Enter KP_Divide Num_Lock
    # Punctuation, plain and with Shift; Win and the menu key; right-hand modifiers.
    keys key semicolon equal comma minus period slash grave bracketleft backslash bracketright apostrophe \
        shift+comma shift+slash shift+apostrophe
    keys key super Super_R Menu Control_R+t shift+Shift_R+t
    keys keydown Alt_L keydown Alt_R keyup Alt_L keyup Alt_R
    # Auto-repeat (only its first repeat is compared: how many come depends on timing).
    keys keydown t
    sleep 1
    keys keyup t
    # Alt tapped alone, F10, Alt with a letter.
    keys key alt F10 alt+t
    # The focus away and back with Shift held, and Caps Lock toggled while away.
    keys keydown shift
    keys windowactivate --sync "$away"
    sleep 0.3
    keys windowactivate --sync "$probe"
    sleep 0.3
    keys key t keyup shift
    keys windowactivate --sync "$away"
    sleep 0.3
    keys key Caps_Lock
    keys windowactivate --sync "$probe"
    sleep 0.3
    keys key t
    keys windowactivate --sync "$away"
    sleep 0.3
    keys key Caps_Lock
    keys windowactivate --sync "$probe"
    sleep 0.3
    keys key t Escape
}

# Runs the probe (its command in "$@"), types the script at it and writes its lines to $out.
run() {
    local out=$1 pid window i
    shift
    "$@" >"$out.raw" 2>"$out.err" &
    pid=$!
    window=$(timeout 60 xdotool search --sync --name '^key probe$' | head -1)
    [ -n "$window" ] || { echo "no probe window: $*"; cat "$out.err"; kill "$pid"; return 1; }
    type_script "$window"
    for i in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && { echo "the probe did not end at Esc: $*"; kill "$pid"; return 1; }
    # Only the first auto-repeat of T counts.
    tr -d '\r' <"$out.raw" | awk '!(/^WM_(KEYDOWN|CHAR) 0x(54|74) 0x40140001$/ && seen[$0]++)' >"$out"
}

run "$work/native" env -u STARFIELD_DISPLAY "$native" || exit 1
# The prefix is made (or brought up to date) before the probe starts, so its window comes in
# time; one left half made by an interrupted run is made again.
if ! WINEPREFIX="$prefix" WINEDEBUG=-all wineboot -u >/dev/null 2>&1 || ! WINEPREFIX="$prefix" wineserver -w; then
    rm -rf "$prefix"
    WINEPREFIX="$prefix" WINEDEBUG=-all wineboot -u >/dev/null 2>&1
    WINEPREFIX="$prefix" wineserver -w
fi
run "$work/wine" env WINEPREFIX="$prefix" WINEDEBUG=-all wine "$windows" || exit 1
# Wine makes up a Caps Lock press and release when the focus comes back with Caps Lock
# toggled elsewhere; Windows sends no key message at a focus change.
awk 'skip && /^WM_KEY(DOWN|UP) 0x14 / {skip = ($1 == "WM_KEYDOWN"); next} {skip = ($0 == "WM_SETFOCUS 0 0")} 1' \
    "$work/wine" >"$work/wine.windows"

grep -q '^WM_CLOSE' "$work/native" && { echo "the key storm closed the native window"; exit 1; }
if ! cmp -s "$work/wine.windows" "$work/native"; then
    echo "lines differ ($(wc -l <"$work/wine.windows") under wine, $(wc -l <"$work/native") native);" \
        "first differences (- wine, + native):"
    diff -u "$work/wine.windows" "$work/native" | sed -n '3,80p'
    exit 1
fi
echo "$(wc -l <"$work/native") lines agree"
