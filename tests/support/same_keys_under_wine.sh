#!/usr/bin/env bash
# Types one keyboard and focus script with real keys (xdotool on a virtual desktop with a
# window manager) at the key probe, natively and its Windows build under Wine, and requires
# the lines of both to be identical. Then, natively only, the keys where Wine departs from
# Windows' documented keyboard, against the lines Windows gives (the table at the end).
# Exits 77 (skipped) when the Windows build, Wine, Xvfb, openbox, xdotool, xmessage or
# setxkbmap is missing.
#   same_keys_under_wine.sh NATIVE_PROBE WINDOWS_PROBE WINE_PREFIX
set -uo pipefail
native=$1 windows=$2 prefix=$3
[ -f "$windows" ] || { echo "no Windows build at $windows"; exit 77; }
for tool in wine Xvfb openbox xdotool xmessage setxkbmap; do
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

# The script; the probe's window is $probe. F12 ends the part compared with Wine; with
# "native", the part against Windows' table follows. Esc at the end lets the probe go.
type_script() {
    local probe=$1 part=$2 i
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
    keys key super Super_R Menu Control_R+t shift+Shift_R+t Delete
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
    keys key t
    # Ctrl's characters, and Ctrl+Alt chords, which are plain keys (Alt first or Ctrl first).
    keys key ctrl+bracketleft ctrl+backslash ctrl+bracketright ctrl+shift+2 ctrl+shift+6 ctrl+shift+minus \
        ctrl+2 ctrl+Return ctrl+space ctrl+Tab ctrl+shift+Return ctrl+alt+Prior ctrl+alt+t
    keys keydown Control_L keydown Alt_L keyup Control_L keyup Alt_L
    keys keydown Alt_L keydown Control_L key t keyup Alt_L keyup Control_L
    # The context menu from the keyboard.
    keys key shift+F10 Menu
    # Alt+Tab is the window manager's grab, pressed and released inside the probe: no focus
    # change and no window menu; nor for Alt+Esc.
    keys key alt+Tab alt+Escape
    # A letter held while the focus goes away and comes back: its repeats after the return
    # say it was down (only the first is compared).
    keys keydown a
    keys windowactivate --sync "$away"
    sleep 0.3
    keys windowactivate --sync "$probe"
    sleep 1
    keys keyup a
    keys key F12
    [ "$part" = native ] && windows_part
    keys key Escape
}

# Where Wine departs from Windows: it types 0x08 for Ctrl+Backspace, sends VK_PAUSE's scan
# code and no character for Ctrl+Pause, the media keys with no scan code and their app
# command before the key, and on a German layout wrong virtual keys and scan codes, AltGr as
# another key and no WM_DEADCHAR. The German keys by keycode: 108 is the right Alt (AltGr),
# 49 the ^ key (dead), 21 the ´ key (dead, ` with Shift).
windows_part() {
    keys key ctrl+BackSpace ctrl+Pause
    keys key XF86AudioRaiseVolume XF86AudioMute XF86AudioPlay XF86Back
    # Two layouts: xdotool types each key in the group that has its keysym.
    setxkbmap -layout us,de
    sleep 0.5
    keys key ssharp minus udiaeresis
    setxkbmap de
    sleep 0.5
    keys key ssharp udiaeresis odiaeresis adiaeresis plus numbersign less y z shift+2 shift+7
    keys keydown 108 key q e keyup 108
    keys key 21 e 21 space 21 t 49 o 49 49 shift+21 a
    keys key ctrl+alt+q
    setxkbmap us
    sleep 0.5
    keys key a
}

# What Windows gives for windows_part, one block per key (# lines are comments).
windows_lines() {
    grep -v '^#' <<'EOF'
# Ctrl+Backspace types DEL; Ctrl+Pause is Break (VK_CANCEL, scan 0x46 extended, down and
# up at the press) and types 0x03.
WM_KEYDOWN 0x11 0x1d0001
WM_KEYDOWN 0x8 0xe0001
WM_CHAR 0x7f 0xe0001
WM_KEYUP 0x11 0xc01d0001
WM_KEYUP 0x8 0xc00e0001
WM_KEYDOWN 0x11 0x1d0001
WM_KEYDOWN 0x3 0x1460001
WM_CHAR 0x3 0x1460001
WM_KEYUP 0x3 0xc1460001
WM_KEYUP 0x11 0xc01d0001
# Volume up, mute, play/pause, browser back: the key, then DefWindowProcA's app command.
WM_KEYDOWN 0xaf 0x1300001
WM_APPCOMMAND 0x1 0xa0000
WM_KEYUP 0xaf 0xc1300001
WM_KEYDOWN 0xad 0x1200001
WM_APPCOMMAND 0x1 0x80000
WM_KEYUP 0xad 0xc1200001
WM_KEYDOWN 0xb3 0x1220001
WM_APPCOMMAND 0x1 0xe0000
WM_KEYUP 0xb3 0xc1220001
WM_KEYDOWN 0xa6 0x16a0001
WM_APPCOMMAND 0x1 0x10000
WM_KEYUP 0xa6 0xc16a0001
# US and German as two groups: ß and ü in the German one, - in the US one.
WM_KEYDOWN 0xdb 0xc0001
WM_CHAR 0xdf 0xc0001
WM_KEYUP 0xdb 0xc00c0001
WM_KEYDOWN 0xbd 0xc0001
WM_CHAR 0x2d 0xc0001
WM_KEYUP 0xbd 0xc00c0001
WM_KEYDOWN 0xba 0x1a0001
WM_CHAR 0xfc 0x1a0001
WM_KEYUP 0xba 0xc01a0001
# German: ß VK_OEM_4, ü VK_OEM_1, ö VK_OEM_3, ä VK_OEM_7, + VK_OEM_PLUS, # VK_OEM_2,
# < VK_OEM_102, then y and z (VK_Y on the US Z key), Shift+2 " and Shift+7 /.
WM_KEYDOWN 0xdb 0xc0001
WM_CHAR 0xdf 0xc0001
WM_KEYUP 0xdb 0xc00c0001
WM_KEYDOWN 0xba 0x1a0001
WM_CHAR 0xfc 0x1a0001
WM_KEYUP 0xba 0xc01a0001
WM_KEYDOWN 0xc0 0x270001
WM_CHAR 0xf6 0x270001
WM_KEYUP 0xc0 0xc0270001
WM_KEYDOWN 0xde 0x280001
WM_CHAR 0xe4 0x280001
WM_KEYUP 0xde 0xc0280001
WM_KEYDOWN 0xbb 0x1b0001
WM_CHAR 0x2b 0x1b0001
WM_KEYUP 0xbb 0xc01b0001
WM_KEYDOWN 0xbf 0x2b0001
WM_CHAR 0x23 0x2b0001
WM_KEYUP 0xbf 0xc02b0001
WM_KEYDOWN 0xe2 0x560001
WM_CHAR 0x3c 0x560001
WM_KEYUP 0xe2 0xc0560001
WM_KEYDOWN 0x59 0x2c0001
WM_CHAR 0x79 0x2c0001
WM_KEYUP 0x59 0xc02c0001
WM_KEYDOWN 0x5a 0x150001
WM_CHAR 0x7a 0x150001
WM_KEYUP 0x5a 0xc0150001
WM_KEYDOWN 0x10 0x2a0001
WM_KEYDOWN 0x32 0x30001
WM_CHAR 0x22 0x30001
WM_KEYUP 0x10 0xc02a0001
WM_KEYUP 0x32 0xc0030001
WM_KEYDOWN 0x10 0x2a0001
WM_KEYDOWN 0x37 0x80001
WM_CHAR 0x2f 0x80001
WM_KEYUP 0x10 0xc02a0001
WM_KEYUP 0x37 0xc0080001
# AltGr held over q and e: left Ctrl, then right Alt, both plain keys; @ and the euro sign
# (0x80 in the code page). Let go: Ctrl first, with Alt still held a system key.
WM_KEYDOWN 0x11 0x1d0001
WM_KEYDOWN 0x12 0x21380001
WM_KEYDOWN 0x51 0x20100001
WM_CHAR 0x40 0x20100001
WM_KEYUP 0x51 0xe0100001
WM_KEYDOWN 0x45 0x20120001
WM_CHAR 0x80 0x20120001
WM_KEYUP 0x45 0xe0120001
WM_SYSKEYUP 0x11 0xe01d0001
WM_KEYUP 0x12 0xc1380001
# Dead keys: ´ e é; ´ space ´; ´ t ´t; ^ o ô; ^ ^ ^^; Shift+´ (`) a à.
WM_KEYDOWN 0xdd 0xd0001
WM_DEADCHAR 0xb4 0xd0001
WM_KEYUP 0xdd 0xc00d0001
WM_KEYDOWN 0x45 0x120001
WM_CHAR 0xe9 0x120001
WM_KEYUP 0x45 0xc0120001
WM_KEYDOWN 0xdd 0xd0001
WM_DEADCHAR 0xb4 0xd0001
WM_KEYUP 0xdd 0xc00d0001
WM_KEYDOWN 0x20 0x390001
WM_CHAR 0xb4 0x390001
WM_KEYUP 0x20 0xc0390001
WM_KEYDOWN 0xdd 0xd0001
WM_DEADCHAR 0xb4 0xd0001
WM_KEYUP 0xdd 0xc00d0001
WM_KEYDOWN 0x54 0x140001
WM_CHAR 0xb4 0x140001
WM_CHAR 0x74 0x140001
WM_KEYUP 0x54 0xc0140001
WM_KEYDOWN 0xdc 0x290001
WM_DEADCHAR 0x5e 0x290001
WM_KEYUP 0xdc 0xc0290001
WM_KEYDOWN 0x4f 0x180001
WM_CHAR 0xf4 0x180001
WM_KEYUP 0x4f 0xc0180001
WM_KEYDOWN 0xdc 0x290001
WM_DEADCHAR 0x5e 0x290001
WM_KEYUP 0xdc 0xc0290001
WM_KEYDOWN 0xdc 0x290001
WM_CHAR 0x5e 0x290001
WM_CHAR 0x5e 0x290001
WM_KEYUP 0xdc 0xc0290001
WM_KEYDOWN 0x10 0x2a0001
WM_KEYDOWN 0xdd 0xd0001
WM_DEADCHAR 0x60 0xd0001
WM_KEYUP 0x10 0xc02a0001
WM_KEYUP 0xdd 0xc00d0001
WM_KEYDOWN 0x41 0x1e0001
WM_CHAR 0xe0 0x1e0001
WM_KEYUP 0x41 0xc01e0001
# Left Ctrl and left Alt are AltGr too on this layout.
WM_KEYDOWN 0x11 0x1d0001
WM_KEYDOWN 0x12 0x20380001
WM_KEYDOWN 0x51 0x20100001
WM_CHAR 0x40 0x20100001
WM_SYSKEYUP 0x11 0xe01d0001
WM_KEYUP 0x12 0xc0380001
WM_KEYUP 0x51 0xc0100001
# Back on the US layout, while the probe runs.
WM_KEYDOWN 0x41 0x1e0001
WM_CHAR 0x61 0x1e0001
WM_KEYUP 0x41 0xc01e0001
EOF
}

# Runs the probe (its command in "$@"), types the script at it and writes its lines to $out.
run() {
    local out=$1 part=$2 pid window i
    shift 2
    "$@" >"$out.raw" 2>"$out.err" &
    pid=$!
    window=$(timeout 60 xdotool search --sync --name '^key probe$' | head -1)
    [ -n "$window" ] || { echo "no probe window: $*"; cat "$out.err"; kill "$pid"; return 1; }
    type_script "$window" "$part"
    for i in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && { echo "the probe did not end at Esc: $*"; kill "$pid"; return 1; }
    # Only the first auto-repeat of T counts, and of A the first after the focus return (a
    # slow focus change may let one come before it leaves).
    tr -d '\r' <"$out.raw" |
        awk '!(/^WM_(KEYDOWN|CHAR) 0x(54|74) 0x40140001$/ && seen[$0]++)' |
        awk '$0 == "WM_KEYDOWN 0x41 0x1e0001" {a = 1}
             a == 1 && /^WM_KILLFOCUS/ {a = 2}
             /^WM_(KEYDOWN|CHAR) 0x(41|61) 0x401e0001$/ && (a != 2 || seen[$0]++) {next}
             {print}' >"$out"
}

run "$work/native" native env -u STARFIELD_DISPLAY "$native" || exit 1
# The prefix is made (or brought up to date) before the probe starts, so its window comes in
# time; one left half made by an interrupted run is made again.
if ! WINEPREFIX="$prefix" WINEDEBUG=-all wineboot -u >/dev/null 2>&1 || ! WINEPREFIX="$prefix" wineserver -w; then
    rm -rf "$prefix"
    WINEPREFIX="$prefix" WINEDEBUG=-all wineboot -u >/dev/null 2>&1
    WINEPREFIX="$prefix" wineserver -w
fi
run "$work/wine" wine env WINEPREFIX="$prefix" WINEDEBUG=-all wine "$windows" || exit 1
# Wine makes up a Caps Lock press and release when the focus comes back with Caps Lock
# toggled elsewhere; Windows sends no key message at a focus change.
awk 'skip && /^WM_KEY(DOWN|UP) 0x14 / {skip = ($1 == "WM_KEYDOWN"); next} {skip = ($0 == "WM_SETFOCUS 0 0")} 1' \
    "$work/wine" >"$work/wine.windows"

grep -q '^WM_CLOSE' "$work/native" && { echo "the key storm closed the native window"; exit 1; }
# The native lines between F12's release and Esc are the part against Windows' table.
f12_up='WM_KEYUP 0x7b 0xc0580001'
awk -v mark="$f12_up" 'out && !/^WM_KEYDOWN 0x1b 0x10001$/ {print} $0 == mark {out = 1}' "$work/native" >"$work/native.windows-part"
awk -v mark="$f12_up" '!within || /^WM_KEYDOWN 0x1b 0x10001$/ {print} $0 == mark {within = 1}' "$work/native" >"$work/native.wine-part"
status=0
compare() {  # WHAT EXPECTED ACTUAL
    if ! cmp -s "$2" "$3"; then
        echo "$1: lines differ ($(wc -l <"$2") expected, $(wc -l <"$3") native);" \
            "first differences (- expected, + native):"
        diff -u "$2" "$3" | sed -n '3,80p'
        status=1
    fi
}
compare "against Wine" "$work/wine.windows" "$work/native.wine-part"
windows_lines >"$work/windows"
compare "against Windows' table" "$work/windows" "$work/native.windows-part"
[ "$status" = 0 ] || exit 1
echo "$(wc -l <"$work/native.wine-part") lines agree with Wine, $(wc -l <"$work/windows") with Windows' table"
