#!/usr/bin/env bash
# Runs a probe natively (on the headless display) and its Windows build under Wine on a
# virtual X server, and requires the two outputs to be identical. Wine gets a prefix of its
# own whose server is stopped after the run: a running Wine server keeps the display it first
# met, which may be another test's, gone by now. Exits 77 (skipped) when the Windows build,
# Wine or Xvfb is missing.
#   same_output_under_wine.sh NATIVE_PROBE WINDOWS_PROBE WINE_PREFIX
set -uo pipefail
native=$1 windows=$2 prefix=$3
[ -f "$windows" ] || { echo "no Windows build at $windows"; exit 77; }
command -v wine >/dev/null && command -v Xvfb >/dev/null || { echo "wine or Xvfb is missing"; exit 77; }
. "$(dirname "$0")/virtual_desktop.sh"

work=$(mktemp -d)
finish() {
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null
    virtual_desktop_stop
    rm -rf "$work"
}
virtual_desktop_start --no-wm || { rm -rf "$work"; exit 1; }
trap finish EXIT  # in place of the one virtual_desktop_start sets
STARFIELD_DISPLAY=headless "$native" >"$work/native" || { echo "native probe failed"; exit 1; }
WINEPREFIX="$prefix" WINEDEBUG=-all wine "$windows" >"$work/wine" 2>"$work/wine.err" ||
    { echo "probe failed under wine:"; cat "$work/wine.err"; exit 1; }
tr -d '\r' <"$work/wine" >"$work/wine.text" && mv "$work/wine.text" "$work/wine"

if ! cmp -s "$work/wine" "$work/native"; then
    echo "outputs differ ($(wc -l <"$work/wine") lines under wine, $(wc -l <"$work/native") native); first differences (- wine, + native):"
    diff -u "$work/wine" "$work/native" | sed -n '3,80p'
    exit 1
fi
echo "$(wc -l <"$work/native") lines agree"
