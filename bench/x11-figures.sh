#!/usr/bin/env bash
# The X11 backend's whole-program figures on virtual desktops, each beside its baseline from
# the same run: shared libraries a running program maps (and any for sound, D-Bus or a
# toolkit), its RSS, the first picture against the floor program's (interleaved starts,
# median of STARTS), starfield-basic's key to picture natively against its Windows build
# under Wine, and its presents a second in the second after a refresh-rate change.
# usage: bench/x11-figures.sh BUILD_DIR [WINDOWS_BIN_DIR] [STARTS]
# (BUILD_DIR with BUILD_TESTING on: screen-mode changes the rate)
set -u
build=$1 windows=${2:-} starts=${3:-7}
# shellcheck source=../tests/support/virtual_desktop.sh
. "$(dirname "$0")/../tests/support/virtual_desktop.sh"
programs=(starfield-basic starfield-compact starfield-overlay starfield-timed starfield-modal)
probe=$build/bin/screen-probe
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { print NR ? v[int((NR + 1) / 2)] : "n/a" }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }

# Launched by screen-probe on a desktop of its own: prints "PID MS X Y W H".
launch() {  # NAME COMMAND...
    "$probe" launch "$@"
}

echo "libraries and memory (2 s after the first picture)"
printf '%-18s %5s %8s  %s\n' program libs RSS-MiB "sound, D-Bus or toolkit libraries"
for program in "${programs[@]}"; do
    virtual_desktop_start || exit 1
    read -r pid _ < <(launch "starfield window" "$build/bin/$program")
    sleep 2
    libs=$(awk '$6 ~ /\.so/ { print $6 }' "/proc/$pid/maps" | sort -u)
    unwanted=$(echo "$libs" | grep -E 'pulse|asound|sndfile|FLAC|vorbis|opus|mp3|dbus|systemd|gtk|gdk|SDL|Qt' | xargs -r -n1 basename | tr '\n' ' ')
    rss=$(awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status")
    printf '%-18s %5s %8s  %s\n' "$program" "$(echo "$libs" | grep -c .)" "$rss" "${unwanted:-none}"
    kill "$pid"
    wait "$pid" 2>/dev/null
    virtual_desktop_stop
done

echo
echo "first picture, ms from exec (median of $starts, each program's starts interleaved with the floor program's)"
for program in "${programs[@]}"; do
    : >"$work/program" && : >"$work/floor"
    for _ in $(seq "$starts"); do
        for kind in program floor; do
            virtual_desktop_start || exit 1
            if [ "$kind" = floor ]; then
                read -r pid ms _ < <(launch "starfield floor" "$build/bin/floor-program")
            else
                read -r pid ms _ < <(launch "starfield window" "$build/bin/$program")
            fi
            kill "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
            virtual_desktop_stop
            echo "$ms" >>"$work/$kind"
        done
    done
    p=$(median <"$work/program") f=$(median <"$work/floor")
    printf '%-18s %6s   floor %6s   ratio %s (goal <= 1.15)\n' "$program" "$p" "$f" "$(ratio "$p" "$f")"
done

echo
echo "key to picture, starfield-basic (T pressed 40 times; 60 Hz: goal median <= 10.3 ms)"
key_to_picture() {  # LABEL COMMAND...
    local label=$1 pid x y w h
    shift
    virtual_desktop_start || exit 1
    read -r pid _ x y w h < <(launch "starfield window" "$@")
    sleep 1
    printf '%-8s %s\n' "$label" "$("$build/bin/key-to-picture" "$x" "$y" "$w" "$h" 40 | tail -n 2 | tr '\n' ' ')"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    [ "$label" = wine ] && WINEPREFIX=$work/prefix wineserver -k 2>/dev/null
    virtual_desktop_stop
}
key_to_picture native "$build/bin/starfield-basic"
if [ -n "$windows" ] && [ -f "$windows/starfield-basic.exe" ]; then
    WINEDEBUG=-all WINEPREFIX=$work/prefix DISPLAY='' wineboot -i >/dev/null 2>&1
    WINEPREFIX=$work/prefix wineserver -w
    key_to_picture wine env WINEDEBUG=-all WINEPREFIX="$work/prefix" wine "$windows/starfield-basic.exe"
fi

echo
echo "presents a second in the second after a change of rate, after 3 s at the rate before (goal: the new rate)"
virtual_desktop_start --no-wm || exit 1
read -r pid _ x y w h < <(launch "starfield window" "$build/bin/starfield-basic")
for change in "120 20" "20 60" "60 120"; do
    set -- $change
    "$build/bin/screen-mode" rate "$1" && sleep 3 && "$build/bin/screen-mode" rate "$2"
    printf '%3s Hz -> %3s Hz: %s\n' "$1" "$2" "$("$probe" changes "$x" "$y" "$w" "$h" 1)"
done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
virtual_desktop_stop
