#!/usr/bin/env bash
# Milliseconds from exec to each native program's first picture on a virtual desktop of its
# own, as screen-probe sees the screen: every start and their median.
# usage: tools/first-picture.sh BUILD_DIR [STARTS]      (STARTS: 5 unless given)
set -eu
build=$1
starts=${2:-5}
# shellcheck source=../tests/support/virtual_desktop.sh
. "$(dirname "$0")/../tests/support/virtual_desktop.sh"
[ -x "$build/bin/screen-probe" ] || { echo "first-picture: no $build/bin/screen-probe" >&2; exit 1; }

for program in starfield-basic starfield-compact starfield-overlay starfield-timed starfield-modal; do
    times=()
    for _ in $(seq "$starts"); do
        virtual_desktop_start
        read -r pid ms < <("$build/bin/screen-probe" launch "$build/bin/$program")
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        virtual_desktop_stop
        times+=("$ms")
    done
    median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((starts + 1) / 2))p")
    printf '%-18s median %5s ms   (%s)\n' "$program" "$median" "${times[*]}"
done
