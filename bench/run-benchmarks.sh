#!/usr/bin/env bash
# The performance figures in one table: the native benchmarks, the same frame loop in the
# Windows build under Wine, and each program's whole-program figures natively on Xvfb and
# under Wine.
#   bench/run-benchmarks.sh BUILD_DIR WINDOWS_BIN_DIR
# Each program runs 30 s on a virtual desktop of its own. The five programs of one build run
# side by side (the machine has the cores for it); the two builds run one after the other, so
# a Wine server never competes with a native run. Takes about two minutes.
set -uo pipefail
build=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/support/virtual_desktop.sh"
programs=(starfield-basic starfield-overlay starfield-timed starfield-modal starfield-compact)
run_seconds=30
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
probe=$build/bin/screen-probe
ticks=$(getconf CLK_TCK)

median() {  # BENCH_OUTPUT NAME: the median time of NAME in ns
    awk -v name="$2_median" '$1 == name { v = $2; u = $3 }
        END { if (u == "us") v *= 1000; if (u == "ms") v *= 1e6; printf "%.0f", v }' "$1"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a + 0 > 0 && b + 0 > 0) printf "%.2fx", a / b; else print "n/a" }'; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
rss_mib() { awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status" 2>/dev/null || echo n/a; }

# The client area of the window titled "starfield window": X Y W H.
window_area() {
    local id
    id=$(xdotool search --sync --onlyvisible --name "starfield window" 2>/dev/null | head -1)
    [ -n "$id" ] || return 1
    xwininfo -id "$id" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}

# The newest process matching PATTERN that runs in the prefix in $WINEPREFIX, if one does.
in_prefix() {  # PATTERN
    local pid
    for pid in $(pgrep -f "$1" | sort -rn); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && echo "$pid" && return
    done
}

# One program on a desktop of its own; writes "cpu% rss first-ms pictures/s text-px/s" to OUT.
measure() {  # BUILD(native|wine) PROGRAM OUT
    local kind=$1 program=$2 out=$3 command pid first area server="" start_cpu end_cpu server_cpu=0
    local changes=n/a speed=n/a rss t0
    virtual_desktop_start || { echo "n/a n/a n/a n/a n/a" >"$out"; return; }
    if [ "$kind" = native ]; then
        command=("$build/bin/$program")
    else
        export WINEDEBUG=-all WINEPREFIX=$work/prefix-$program
        cp -a "$work/prefix" "$WINEPREFIX"
        command=(wine "$windows/$program.exe")
    fi
    t0=$(date +%s.%N)
    read -r pid first < <("$probe" launch "${command[@]}")
    if [ "$kind" = wine ]; then
        # The program runs in a process of its own that carries the .exe's name.
        local _ p=""
        for _ in $(seq 100); do
            p=$(in_prefix "$program.exe")
            [ -n "$p" ] && break
            sleep 0.05
        done
        pid=${p:-$pid}
        server=$(in_prefix "wineserver")
    fi
    start_cpu=$(cpu_ticks "$pid")
    local server_start=0
    [ -n "$server" ] && server_start=$(cpu_ticks "$server")
    if area=$(window_area); then
        sleep 1
        changes=$("$probe" changes $area 3)
        if [ "$program" = starfield-modal ]; then
            speed=$("$probe" text-speed $area 4)
        fi
    fi
    sleep "$(awk -v t0="$t0" -v now="$(date +%s.%N)" 'BEGIN { d = 10 - (now - t0); print (d > 0 ? d : 0) }')"
    rss=$(rss_mib "$pid")
    [ -n "$server" ] && rss="$rss+$(rss_mib "$server")"
    sleep "$(awk -v t0="$t0" -v now="$(date +%s.%N)" -v run="$run_seconds" 'BEGIN { d = run - (now - t0); print (d > 0 ? d : 0) }')"
    end_cpu=$(cpu_ticks "$pid")
    local elapsed cpu
    elapsed=$(awk -v t0="$t0" -v now="$(date +%s.%N)" 'BEGIN { print now - t0 }')
    cpu=$(awk -v a="$start_cpu" -v b="$end_cpu" -v t="$ticks" -v e="$elapsed" 'BEGIN { printf "%.1f", (b - a) / t / e * 100 }')
    if [ -n "$server" ]; then
        server_cpu=$(awk -v a="$server_start" -v b="$(cpu_ticks "$server")" -v t="$ticks" -v e="$elapsed" \
            'BEGIN { printf "%.1f", (b - a) / t / e * 100 }')
        cpu="$cpu+$server_cpu"
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    [ "$kind" = wine ] && wineserver -k 2>/dev/null
    virtual_desktop_stop
    echo "$cpu $rss $first $changes $speed" >"$out"
}

echo "run-benchmarks: native benchmarks" >&2
"$build/bin/star-frame-bench" --benchmark_repetitions=10 --benchmark_report_aggregates_only >"$work/frame.txt" 2>/dev/null
"$build/bin/text-tick-bench" --benchmark_repetitions=10 --benchmark_report_aggregates_only >"$work/text.txt" 2>/dev/null
"$build/bin/compose-bench" --benchmark_repetitions=10 --benchmark_report_aggregates_only >"$work/compose.txt" 2>/dev/null

echo "run-benchmarks: the frame loop under Wine" >&2
export WINEDEBUG=-all WINEPREFIX=$work/prefix
DISPLAY= wineboot -i >/dev/null 2>&1
wineserver -w
wine "$windows/starfield-frame-timing.exe" 2>/dev/null | tr -d '\r' >"$work/wine-frame.txt"
wineserver -k 2>/dev/null

for kind in native wine; do
    echo "run-benchmarks: the five programs, $kind, ${run_seconds} s" >&2
    for program in "${programs[@]}"; do
        (measure "$kind" "$program" "$work/$kind-$program") &
    done
    wait
done

streaks=$(median "$work/frame.txt" BM_StarFrameStreaks)
dots=$(median "$work/frame.txt" BM_StarFrameDots)
fillcopy=$(median "$work/frame.txt" BM_FillRectBitBlt)
memops=$(median "$work/frame.txt" BM_MemsetMemcpy)
text=$(median "$work/text.txt" BM_DrawOverlayBlock)
clear=$(median "$work/text.txt" BM_ClearTextLayer)
compose=$(median "$work/compose.txt" BM_ComposeOverlay)
overlay_paint=$(median "$work/compose.txt" BM_OverlayPaint)
compose_fillcopy=$(median "$work/compose.txt" BM_FillRectBitBlt)
wine_value() { awk -v k="$1" 'index($0, k) == 1 { print $(NF - 1) }' "$work/wine-frame.txt"; }
wine_streaks=$(wine_value "streak frame")
wine_dots=$(wine_value "dot frame")
wine_fillcopy=$(wine_value "FillRect+BitBlt")

echo "Machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(date -u +%Y-%m-%d)"
echo
printf '%-30s %12s %12s %10s\n' "frame at 486x312 (median ns)" native Wine "Wine/ours"
printf '%-30s %12s %12s %10s\n' "streak frame" "$streaks" "${wine_streaks:-n/a}" "$(ratio "${wine_streaks:-0}" "$streaks")"
printf '%-30s %12s %12s %10s\n' "dot frame" "$dots" "${wine_dots:-n/a}" "$(ratio "${wine_dots:-0}" "$dots")"
printf '%-30s %12s %12s %10s\n' "FillRect+BitBlt" "$fillcopy" "${wine_fillcopy:-n/a}" "$(ratio "${wine_fillcopy:-0}" "$fillcopy")"
printf '%-30s %12s\n' "memset+memcpy" "$memops"
printf '%-30s %12s  (goal <= 1.5x)\n' "streaks / FillRect+BitBlt" "$(ratio "$streaks" "$fillcopy")"
printf '%-30s %12s  (goal <= 1.5x)\n' "dots / FillRect+BitBlt" "$(ratio "$dots" "$fillcopy")"
printf '%-30s %12s\n' "FillRect+BitBlt / memset+memcpy" "$(ratio "$fillcopy" "$memops")"
printf '%-30s %12s\n' "text block DrawTextA" "$text"
printf '%-30s %12s\n' "text layer clear (PATCOPY)" "$clear"
printf '%-30s %12s  (goal <= 2x)\n' "text block / clear" "$(ratio "$text" "$clear")"
printf '%-30s %12s  (%s FillRect+BitBlt)\n' "ComposeOverlay" "$compose" "$(ratio "$compose" "$compose_fillcopy")"
printf '%-30s %12s  (%s FillRect+BitBlt)\n' "overlay paint (frame+compose)" "$overlay_paint" "$(ratio "$overlay_paint" "$compose_fillcopy")"
echo
echo "Whole programs on Xvfb, ${run_seconds} s each; Wine figures add the wineserver after '+'."
echo "Pictures/s counts the changed pictures seen on the screen (a present of an unchanged"
echo "picture is invisible to it); text px/s is starfield-modal's text block speed (one pixel a tick)."
printf '%-18s %-7s %11s %13s %10s %11s %10s\n' program build "CPU %" "RSS MiB@10s" "first ms" pictures/s "text px/s"
for program in "${programs[@]}"; do
    for kind in native wine; do
        read -r cpu rss first changes speed <"$work/$kind-$program"
        [ "$program" = starfield-modal ] || speed=-
        printf '%-18s %-7s %11s %13s %10s %11s %10s\n' "$program" "$kind" "$cpu" "$rss" "$first" "$changes" "$speed"
    done
done
