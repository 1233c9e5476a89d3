#!/usr/bin/env bash
# Runs a probe natively and its Windows build under Wine, and requires the two outputs to be
# identical. Exits 77 (skipped) when the Windows build or Wine is missing.
#   same_output_under_wine.sh NATIVE_PROBE WINDOWS_PROBE
set -uo pipefail
native=$1 windows=$2
[ -f "$windows" ] || { echo "no Windows build at $windows"; exit 77; }
command -v wine >/dev/null || { echo "wine is not installed"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$native" >"$work/native" || { echo "native probe failed"; exit 1; }
# Wine needs no display for memory DCs; should it refuse to start without one, retry on Xvfb.
if ! WINEDEBUG=-all wine "$windows" >"$work/wine" 2>/dev/null; then
    command -v xvfb-run >/dev/null || { echo "probe failed under wine"; exit 1; }
    WINEDEBUG=-all xvfb-run -a wine "$windows" >"$work/wine" 2>/dev/null || { echo "probe failed under wine"; exit 1; }
fi
tr -d '\r' <"$work/wine" >"$work/wine.text" && mv "$work/wine.text" "$work/wine"

if ! cmp -s "$work/wine" "$work/native"; then
    echo "outputs differ ($(wc -l <"$work/wine") lines under wine, $(wc -l <"$work/native") native); first differences (- wine, + native):"
    diff -u "$work/wine" "$work/native" | sed -n '3,60p'
    exit 1
fi
echo "$(wc -l <"$work/native") cases agree"
