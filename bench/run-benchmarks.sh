#!/usr/bin/env bash
# The performance figures in one table, beside their goals: the native benchmarks, the same
# frame loop in the Windows build under Wine, and each program's whole-program figures natively
# on Xvfb and under Wine, with the floor program (a bare picture push at the refresh) as the
# reference for presentation cost and modal-floor-program (starfield-modal's visible work done by
# hand) as starfield-modal's floor; then starfield-basic's and starfield-modal's pages in headless
# chromium beside the floor page (bench/floor-page.html, a bare picture put on a canvas at every
# animation frame).
#   bench/run-benchmarks.sh BUILD_DIR WINDOWS_BIN_DIR
# The benchmarks interleave a frame and its baselines in one process, so a ratio compares runs
# that shared the machine's moods. Each program runs alone on a virtual desktop of its own: a
# warm-up, then a fixed window in which nothing else of the run works (CPU share, memory, star
# steps), then the screen is read (pictures a second, text speed). Takes about ten minutes.
set -uo pipefail
build=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/support/virtual_desktop.sh"
source "$here/process_cpu.sh"
programs=(starfield-basic starfield-overlay starfield-timed starfield-modal starfield-compact)
warm_up_seconds=3
window_seconds=10
work=$(mktemp -d)
clean_up() { virtual_desktop_stop; rm -rf "$work"; }
trap clean_up EXIT
probe=$build/bin/screen-probe
interleaved=(--benchmark_enable_random_interleaving=true --benchmark_repetitions=12 --benchmark_min_time=0.1
    --benchmark_report_aggregates_only)

median() {  # BENCH_OUTPUT NAME: the median time of NAME in ns
    awk -v name="$2_median" '$1 == name { v = $2; u = $3 }
        END { if (u == "us") v *= 1000; if (u == "ms") v *= 1e6; printf "%.0f", v }' "$1"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a + 0 > 0 && b + 0 > 0) printf "%.2fx", a / b; else print "n/a" }'; }
sum_ns() { local t=0 p; for p in "$@"; do t=$((t + $(cpu_ns "$p"))); done; echo "$t"; }
# Resident and proportional set sizes in KiB of the processes: "RSS PSS".
memory_kib() {
    local p
    for p in "$@"; do cat "/proc/$p/smaps_rollup" 2>/dev/null; done |
        awk '/^Rss:/ { r += $2 } /^Pss:/ { s += $2 } END { print r + 0, s + 0 }'
}
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
share() { awk -v a="$1" -v b="$2" -v e="$3" 'BEGIN { printf "%.2f", (b - a) / 1e9 / e * 100 }'; }

# The processes of the Wine prefix PREFIX: only Wine's carry it in their environment.
prefix_pids() {  # PREFIX [EXCEPT_PID]
    local d
    for d in /proc/[0-9]*; do
        [ "${d#/proc/}" = "${2:-}" ] && continue
        { tr '\0' '\n' <"$d/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$1" && echo "${d#/proc/}"
    done
}

# The step file's line, "STEPS SECONDS"; it is empty for a moment while the program rewrites it,
# and the Windows build ends it with CR LF.
read_steps() {  # FILE
    local _ line
    for _ in $(seq 50); do
        { read -r line <"$1"; } 2>/dev/null
        line=${line%$'\r'}
        [ -n "$line" ] && echo "$line" && return
        sleep 0.01
    done
}

# One program alone on a desktop of its own. Writes to OUT:
#   "cpu% rss-MiB pss-MiB first-ms pictures/s text-px/s steps/s"
# where Wine's CPU and memory read "program+the rest of Wine's processes".
measure() {  # BUILD(native|wine) PROGRAM OUT
    local kind=$1 program=$2 out=$3 name="starfield window" exe=$2 prefix="" steps_file=""
    local -a command environment=()
    local pid first x y w h changes=n/a speed=n/a steps=n/a
    virtual_desktop_start || { echo "n/a n/a n/a n/a n/a n/a n/a" >"$out"; return; }
    # starfield-basic runs as the copy that counts its star steps.
    if [ "$program" = starfield-basic ]; then
        exe=starfield-basic-steps
        steps_file=$work/steps-$kind
        environment+=(STARFIELD_STEP_FILE="$steps_file")
    fi
    case $kind in
        native) command=("$build/bin/$exe") ;;
        floor) command=("$build/bin/floor-program") name="starfield floor" ;;
        modal-floor) command=("$build/bin/modal-floor-program") name="starfield modal floor" ;;
        wine)
            prefix=$work/prefix-$program
            cp -a "$work/prefix" "$prefix"
            [ -n "$steps_file" ] && environment=(STARFIELD_STEP_FILE="Z:${steps_file//\//\\}")
            environment+=(WINEDEBUG=-all WINEPREFIX="$prefix")
            command=(wine "$windows/$exe.exe")
            ;;
    esac
    read -r pid first x y w h < <("$probe" launch "$name" env "${environment[@]}" "${command[@]}")
    local -a rest=()
    if [ "$kind" = wine ]; then
        # The program runs in a process of its own that carries the .exe's name.
        local _ p=""
        for _ in $(seq 100); do
            for p in $(pgrep -f "$exe.exe"); do
                { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$prefix" && break 2
            done
            p=""
            sleep 0.05
        done
        pid=${p:-$pid}
    fi
    sleep "$warm_up_seconds"
    [ -n "$prefix" ] && mapfile -t rest < <(prefix_pids "$prefix" "$pid")
    local t0 t1 cpu0 cpu1 rest0=0 rest1=0 steps0="" steps1="" elapsed cpu rss pss
    [ -n "$steps_file" ] && steps0=$(read_steps "$steps_file")
    t0=$(now) cpu0=$(cpu_ns "$pid")
    [ ${#rest[@]} -gt 0 ] && rest0=$(sum_ns "${rest[@]}")
    sleep "$window_seconds"
    t1=$(now) cpu1=$(cpu_ns "$pid")
    [ ${#rest[@]} -gt 0 ] && rest1=$(sum_ns "${rest[@]}")
    [ -n "$steps_file" ] && steps1=$(read_steps "$steps_file")
    elapsed=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
    cpu=$(share "$cpu0" "$cpu1" "$elapsed")
    read -r rss pss < <(memory_kib "$pid")
    rss=$(mib "$rss") pss=$(mib "$pss")
    if [ ${#rest[@]} -gt 0 ]; then
        cpu="$cpu+$(share "$rest0" "$rest1" "$elapsed")"
        read -r rest_rss rest_pss < <(memory_kib "${rest[@]}")
        rss="$rss+$(mib "$rest_rss")" pss="$pss+$(mib "$rest_pss")"
    fi
    # Steps and seconds are the program's own count and clock.
    if [ -n "$steps0" ] && [ -n "$steps1" ]; then
        steps=$(echo "$steps0 $steps1" | awk '{ if ($4 > $2) printf "%.0f", ($3 - $1) / ($4 - $2); else print "n/a" }')
    fi
    if [ "${w:-0}" -gt 0 ]; then
        changes=$("$probe" changes "$x" "$y" "$w" "$h" 3)
        [ "$program" = starfield-modal ] && speed=$("$probe" text-speed "$x" "$y" "$w" "$h" 8)
    fi
    kill "$pid" 2>/dev/null
    # A prefix takes about 400 MiB; five at once filled the disk of a busy machine.
    if [ -n "$prefix" ]; then
        WINEPREFIX=$prefix wineserver -k 2>/dev/null
        rm -rf "$prefix"
    fi
    virtual_desktop_stop
    echo "$cpu $rss $pss $first $changes $speed $steps" >"$out"
}

echo "run-benchmarks: native benchmarks" >&2
"$build/bin/star-frame-bench" "${interleaved[@]}" >"$work/frame.txt" 2>"$work/frame.err" ||
    { echo "run-benchmarks: star-frame-bench failed:" >&2; cat "$work/frame.err" >&2; }
"$build/bin/fill-bench" "${interleaved[@]}" >"$work/fill.txt" 2>/dev/null
"$build/bin/text-tick-bench" "${interleaved[@]}" >"$work/text.txt" 2>/dev/null
"$build/bin/compose-bench" "${interleaved[@]}" >"$work/compose.txt" 2>/dev/null

echo "run-benchmarks: the frame loop under Wine" >&2
WINEDEBUG=-all WINEPREFIX=$work/prefix DISPLAY='' wineboot -i >/dev/null 2>&1
WINEPREFIX=$work/prefix wineserver -w
WINEDEBUG=-all WINEPREFIX=$work/prefix wine "$windows/starfield-frame-timing.exe" 2>/dev/null |
    tr -d '\r' >"$work/wine-frame.txt"
WINEPREFIX=$work/prefix wineserver -k 2>/dev/null

echo "run-benchmarks: the floor programs" >&2
measure floor floor-program "$work/floor"
measure modal-floor modal-floor-program "$work/modal-floor"
for program in "${programs[@]}"; do
    for kind in native wine; do
        echo "run-benchmarks: $program, $kind" >&2
        measure "$kind" "$program" "$work/$kind-$program"
    done
done

# The page: the site as ./dev web builds it, in Debian's chromium driven as the browser tests
# drive it, each page alone in a browser of its own.
echo "run-benchmarks: the page and the floor page" >&2
if "$here/../web/build-site.sh" >"$work/build-site.log" 2>&1 &&
    { [ -d "$here/../tests/web/node_modules/puppeteer-core" ] ||
        (cd "$here/../tests/web" && npm ci --no-audit --no-fund --loglevel=error) >&2; }; then
    node "$here/page-figures.js" "$warm_up_seconds" "$window_seconds" >"$work/page.txt" || rm -f "$work/page.txt"
else
    echo "run-benchmarks: the site did not build (web/build-site.sh):" >&2
    tail -5 "$work/build-site.log" >&2
fi

sizes=(486/312 1920/1080 3840/2160 7680/4320)
frame_figure() { median "$work/frame.txt" "BM_$1/$2"; }  # NAME SIZE
per_pixel() {  # NS SIZE: nanoseconds a pixel
    awk -v t="$1" -v s="$2" 'BEGIN { split(s, d, "/"); if (t + 0 > 0) printf "%.3f", t / (d[1] * d[2]); else print "n/a" }'
}
streaks=$(frame_figure StarFrameStreaks 486/312)
dots=$(frame_figure StarFrameDots 486/312)
fillcopy=$(frame_figure FillRectBitBlt 486/312)
text=$(median "$work/text.txt" BM_DrawOverlayBlock)
clear=$(median "$work/text.txt" BM_ClearTextLayer)
compose=$(median "$work/compose.txt" BM_ComposeOverlay)
overlay_paint=$(median "$work/compose.txt" BM_OverlayPaint)
compose_fillcopy=$(median "$work/compose.txt" BM_FillRectBitBlt)
wine_value() { awk -v k="$1" 'index($0, k) == 1 { print $(NF - 1) }' "$work/wine-frame.txt"; }
wine_streaks=$(wine_value "streak frame")
wine_dots=$(wine_value "dot frame")
wine_fillcopy=$(wine_value "FillRect+BitBlt")
field() { awk -v n="$2" '{ print $n }' "$work/$1" 2>/dev/null; }  # OUT FIELD
first_of() { echo "${1%%+*}"; }
native_steps=$(field native-starfield-basic 7)
wine_steps=$(field wine-starfield-basic 7)
step_ns=$(awk -v s="$native_steps" 'BEGIN { if (s + 0 > 0) printf "%.0f", 1e9 / s; else print "n/a" }')
# CPU time a step: on a machine whose cores are all busy the program gets less than a core, and
# its steps a second fall with no change in what a step costs.
step_cpu_ns=$(awk -v s="$native_steps" -v c="$(field native-starfield-basic 1)" \
    'BEGIN { if (s + 0 > 0 && c + 0 > 0) printf "%.0f", c / 100 * 1e9 / s; else print "n/a" }')
# The page's figure FIELD (2 size, 3 first ms, 4 CPU %, 5 paints/s, 6 .wasm bytes) of PAGE, or of the floor
# page at the size of PAGE's canvas.
page_field() {  # PAGE FIELD [floor]
    awk -v page="$1" -v n="$2" -v floor="${3:-}" '$1 == page { size = $2; v = $n }
        $1 == "floor-page" && !($2 in f) { f[$2] = $n }
        END { print floor ? f[size] : v }' "$work/page.txt" 2>/dev/null
}
floor_cpu=$(field floor 1)
modal_floor_cpu=$(field modal-floor 1)
modal_cpu=$(field native-starfield-modal 1)

echo "Machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(date -u +%Y-%m-%d)," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
echo
printf '%-32s %12s %12s %10s\n' "frame 486x312 (median ns)" native Wine "Wine/ours"
printf '%-32s %12s %12s %10s\n' "streak frame" "$streaks" "${wine_streaks:-n/a}" "$(ratio "${wine_streaks:-0}" "$streaks")"
printf '%-32s %12s %12s %10s\n' "dot frame" "$dots" "${wine_dots:-n/a}" "$(ratio "${wine_dots:-0}" "$dots")"
printf '%-32s %12s %12s %10s\n' "FillRect+BitBlt" "$fillcopy" "${wine_fillcopy:-n/a}" "$(ratio "${wine_fillcopy:-0}" "$fillcopy")"
echo
echo "The frame beside its floors (median ns; the hand-written frame draws the same pixels, checked"
echo "equal to the runtime's frame by frame before the benchmarks run; ns/px is the time a pixel)"
printf '%-10s %9s %9s %6s %9s %9s %6s %11s %7s %11s %7s %7s\n' size streaks by-hand ratio dots by-hand ratio \
    FillR+BitBlt ns/px memset+cpy ns/px ratio
for size in "${sizes[@]}"; do
    s=$(frame_figure StarFrameStreaks "$size") hs=$(frame_figure HandWrittenStreaks "$size")
    d=$(frame_figure StarFrameDots "$size") hd=$(frame_figure HandWrittenDots "$size")
    f=$(frame_figure FillRectBitBlt "$size") m=$(frame_figure MemsetMemcpy "$size")
    printf '%-10s %9s %9s %6s %9s %9s %6s %11s %7s %11s %7s %7s\n' "${size/\//x}" "$s" "$hs" "$(ratio "$s" "$hs")" \
        "$d" "$hd" "$(ratio "$d" "$hd")" "$f" "$(per_pixel "$f" "$size")" "$m" "$(per_pixel "$m" "$size")" \
        "$(ratio "$f" "$m")"
done
echo
echo "The pixel fill beside memset (median ns): black is memset's own case, the grey's four bytes"
echo "differ, so its floor is memset of a byte other than zero (memset 80); wmemset is the fill the"
echo "runtime used before; a new bitmap is made, read black and deleted"
printf '%-10s %11s %11s %11s %11s %11s %7s %11s %7s\n' size memset "memset 80" black grey wmemset grey/m80 \
    "new bitmap" new/m
for size in 40/1 "${sizes[@]}"; do
    m=$(median "$work/fill.txt" "BM_Memset/$size") m80=$(median "$work/fill.txt" "BM_MemsetNonzero/$size")
    b=$(median "$work/fill.txt" "BM_FillPixelsBlack/$size")
    g=$(median "$work/fill.txt" "BM_FillPixelsGrey/$size") w=$(median "$work/fill.txt" "BM_WmemsetGrey/$size")
    n=$(median "$work/fill.txt" "BM_NewBitmapBlack/$size")
    printf '%-10s %11s %11s %11s %11s %11s %7s %11s %7s\n' "${size/\//x}" "$m" "$m80" "$b" "$g" "$w" \
        "$(ratio "$g" "$m80")" "$n" "$(ratio "$n" "$m")"
done
echo
printf '%-32s %12s\n' "text block DrawTextA" "$text"
printf '%-32s %12s\n' "text layer clear (PATCOPY)" "$clear"
printf '%-32s %12s  (goal <= 2x)\n' "text block / clear" "$(ratio "$text" "$clear")"
printf '%-32s %12s  (%s FillRect+BitBlt)\n' "ComposeOverlay" "$compose" "$(ratio "$compose" "$compose_fillcopy")"
printf '%-32s %12s  (%s FillRect+BitBlt)\n' "overlay paint (frame+compose)" "$overlay_paint" "$(ratio "$overlay_paint" "$compose_fillcopy")"
echo
echo "Whole programs on Xvfb, each alone: ${warm_up_seconds} s warm-up, then CPU share, memory and star steps"
echo "over ${window_seconds} s; then pictures a second (changed pictures seen on the screen in 3 s) and, for"
echo "starfield-modal, its text speed (one pixel a tick). Wine figures read 'program+the rest of"
echo "Wine's processes'. First frame: from start until any pixel of the window is drawn."
printf '%-18s %-7s %11s %13s %13s %9s %10s %9s %9s\n' program build "CPU %" "RSS MiB" "PSS MiB" "first ms" \
    pictures/s "text px/s" "steps/s"
row() {  # LABEL BUILD OUT
    local cpu rss pss first changes speed steps
    read -r cpu rss pss first changes speed steps <"$work/$3" || return
    printf '%-18s %-7s %11s %13s %13s %9s %10s %9s %9s\n' "$1" "$2" "$cpu" "$rss" "$pss" "$first" "$changes" \
        "$speed" "$steps"
}
row floor-program native floor
row modal-floor native modal-floor
for program in "${programs[@]}"; do
    for kind in native wine; do row "$program" "$kind" "$kind-$program"; done
done

echo
echo "The page in headless chromium, each alone in a browser of its own: first frame from the start"
echo "of navigation until the canvas shows one (the median of five loads, each in a fresh browser),"
echo "then ${warm_up_seconds} s warm-up, then over ${window_seconds} s the CPU share of all of chromium's processes and the"
echo "window's paints the canvas showed a second. The floor page puts a picture of the canvas's size"
echo "on it at every animation frame."
printf '%-18s %9s %9s %9s %10s\n' page size "first ms" "CPU %" paints/s
if [ -s "$work/page.txt" ]; then
    while read -r name canvas first cpu paints; do
        printf '%-18s %9s %9s %9s %10s\n' "$name" "$canvas" "$first" "$cpu" "$paints"
    done <"$work/page.txt"
else
    echo "not built"
fi

echo
echo "Goals"
goal() { printf '%-58s %12s  (goal %s)\n' "$1" "$2" "$3"; }
goal "starfield-basic CPU time a step / streak frame 486x312" "$(ratio "$step_cpu_ns" "$streaks")" "<= 1.3x"
goal "  the same from wall time a step" "$(ratio "$step_ns" "$streaks")" "<= 1.3x"
goal "starfield-basic steps/s native / Wine" "$(ratio "$native_steps" "$wine_steps")" ">= 50x"
for size in "${sizes[@]}"; do
    goal "streak frame / hand-written ${size/\//x}" \
        "$(ratio "$(frame_figure StarFrameStreaks "$size")" "$(frame_figure HandWrittenStreaks "$size")")" "<= 1.2x"
    goal "dot frame / hand-written ${size/\//x}" \
        "$(ratio "$(frame_figure StarFrameDots "$size")" "$(frame_figure HandWrittenDots "$size")")" "<= 1.2x"
done
for size in 3840/2160 7680/4320; do
    goal "streak frame / FillRect+BitBlt ${size/\//x}" \
        "$(ratio "$(frame_figure StarFrameStreaks "$size")" "$(frame_figure FillRectBitBlt "$size")")" "<= 1.25x"
done
for size in "${sizes[@]}"; do
    goal "FillRect+BitBlt / memset+memcpy ${size/\//x}" \
        "$(ratio "$(frame_figure FillRectBitBlt "$size")" "$(frame_figure MemsetMemcpy "$size")")" "<= 1.1x"
done
for size in 40/1 "${sizes[@]}"; do
    goal "pixel fill black / memset ${size/\//x}" \
        "$(ratio "$(median "$work/fill.txt" "BM_FillPixelsBlack/$size")" "$(median "$work/fill.txt" "BM_Memset/$size")")" "<= 1.1x"
    goal "pixel fill grey / memset 80 ${size/\//x}" \
        "$(ratio "$(median "$work/fill.txt" "BM_FillPixelsGrey/$size")" \
            "$(median "$work/fill.txt" "BM_MemsetNonzero/$size")")" "<= 1.1x"
done
goal "starfield-modal CPU / modal-floor-program CPU" "$(ratio "$modal_cpu" "$modal_floor_cpu")" "<= 1.1x"
max_of() {  # FIELD: the largest native value of the field over the programs
    local p
    for p in "${programs[@]}"; do field "native-$p" "$1"; done | sort -g | tail -1
}
goal "largest native RSS MiB" "$(max_of 2)" "<= 13"
goal "largest native PSS MiB" "$(max_of 3)" "<= 8"
goal "page: starfield-modal CPU / floor page CPU" \
    "$(ratio "$(page_field starfield-modal 4)" "$(page_field starfield-modal 4 floor)")" "<= 1.3x"
goal "page: starfield-basic steps/s / native steps/s" \
    "$(ratio "$(page_field starfield-basic 5)" "$native_steps")" ">= 0.85x"
for program in starfield-basic starfield-modal; do
    goal "page: $program first frame / floor page's" \
        "$(ratio "$(page_field $program 3)" "$(page_field $program 3 floor)")" "<= 1.5x"
done
goal "page: starfield-basic .wasm KB" "$(awk -v b="$(page_field starfield-basic 6)" 'BEGIN { printf "%.0f", b / 1000 }')" "<= 520"
goal "page: starfield-modal .wasm KB" "$(awk -v b="$(page_field starfield-modal 6)" 'BEGIN { printf "%.0f", b / 1000 }')" "<= 600"
echo
# The X11 backend's own figures: libraries, memory, first picture, key to picture, rate changes.
"$here/x11-figures.sh" "$build" "$windows" 7
