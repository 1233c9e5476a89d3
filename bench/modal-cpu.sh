#!/usr/bin/env bash
# starfield-modal's CPU share beside modal-floor-program's, as run-benchmarks.sh measures them
# (each alone on a virtual desktop of its own, a 3 s warm-up, then a 10 s window; the time on a
# core from the scheduler's nanosecond count instead of clock ticks of 10 ms), in rounds
# that alternate the programs, so each ratio compares runs that shared the machine's moods.
# With several build directories the rounds alternate the builds too (a build before a change
# beside one after it).
#   bench/modal-cpu.sh ROUNDS BUILD_DIR...
# Prints each run, then for each build the medians of both programs and their ratio.
set -uo pipefail
rounds=$1
shift
builds=()
for dir in "$@"; do builds+=("$(cd "$dir" && pwd)"); done
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/support/virtual_desktop.sh"
source "$here/process_cpu.sh"
warm_up_seconds=3
window_seconds=10
work=$(mktemp -d)
trap 'virtual_desktop_stop; rm -rf "$work"' EXIT


# The program's CPU share in percent of a core over the window, after the warm-up.
measure() {  # BUILD PROGRAM WINDOW_NAME
    local pid t0 t1 c0 c1
    virtual_desktop_start || { echo n/a; return; }
    read -r pid _ < <("$1/bin/screen-probe" launch "$3" "$1/bin/$2")
    sleep "$warm_up_seconds"
    t0=$(now) c0=$(cpu_ns "$pid")
    sleep "$window_seconds"
    t1=$(now) c1=$(cpu_ns "$pid")
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    virtual_desktop_stop
    awk -v a="$c0" -v b="$c1" -v s="$t0" -v e="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 / (e - s) * 100 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for round in $(seq "$rounds"); do
    for b in "${!builds[@]}"; do
        modal=$(measure "${builds[$b]}" starfield-modal "starfield window")
        floor=$(measure "${builds[$b]}" modal-floor-program "starfield modal floor")
        echo "round $round  ${builds[$b]}  starfield-modal $modal %  modal-floor-program $floor %"
        echo "$modal" >>"$work/modal-$b"
        echo "$floor" >>"$work/floor-$b"
    done
done
for b in "${!builds[@]}"; do
    modal=$(median <"$work/modal-$b") floor=$(median <"$work/floor-$b")
    awk -v d="${builds[$b]}" -v m="$modal" -v f="$floor" \
        'BEGIN { printf "%s  medians: starfield-modal %s %%  modal-floor-program %s %%  ratio %.2fx\n", d, m, f, m / f }'
done
