#!/usr/bin/env bash
# Builds the web site and runs the browser tests against it in Debian's chromium. The
# native build's starfield-frames (build/bin/, or STARFIELD_FRAMES) renders the reference
# frames, and its key-places tells the native places of keys. puppeteer-core comes from npm
# the first time, and again when the lock changes.
#   tests/web/run-tests.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
export STARFIELD_FRAMES=${STARFIELD_FRAMES:-$top/build/bin/starfield-frames}
export STARFIELD_KEY_PLACES=${STARFIELD_KEY_PLACES:-$top/build/bin/key-places}
for tool in "$STARFIELD_FRAMES" "$STARFIELD_KEY_PLACES"; do
    [ -x "$tool" ] || { echo "web tests: no $tool; build the native build first" >&2; exit 1; }
done

mkdir -p "$top/build-web"
{ "$top/web/build-site.sh" && cmake --build "$top/build-web/cmake" --target web-display-probe; } \
    >"$top/build-web/build-site.log" || { cat "$top/build-web/build-site.log"; exit 1; }
cd "$here"
if [ ! -f node_modules/.installed-lock ] || ! cmp -s package-lock.json node_modules/.installed-lock; then
    npm ci --no-audit --no-fund --loglevel=error
    cp package-lock.json node_modules/.installed-lock
fi
node --test
