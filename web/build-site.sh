#!/usr/bin/env bash
# Builds the web site of the five programs into build-web/site/: our runtime and the
# programs compiled with emscripten, one page per program, an index, and a service worker
# that keeps the site usable offline once loaded.
#   web/build-site.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build-web
site=$build/site
programs=(starfield-basic starfield-overlay starfield-timed starfield-modal starfield-compact)

# Emscripten's cache must be writable; it lives with the user's caches, as emscripten's own
# does, so a new clone does not build the system libraries again. Debian's emcc finds its
# acorn only through NODE_PATH.
export EM_CACHE=${EM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/starfield/emscripten-$(dpkg-query -W -f='${Version}' emscripten)}
export EMCC_CORES=${EMCC_CORES:-$(nproc)}
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Debian's configuration freezes the cache; ours starts from Debian's system headers and
# builds the libraries it needs once.
export EM_FROZEN_CACHE=
if [ ! -e "$EM_CACHE/sysroot_install.stamp" ]; then
    mkdir -p "$EM_CACHE/sysroot"
    cp -r /usr/share/emscripten/cache/sysroot/include "$EM_CACHE/sysroot/"
    cp /usr/share/emscripten/cache/sysroot_install.stamp "$EM_CACHE/"
fi

freetype=$("$top/web/fetch-freetype.sh" "$build")
# Optimised for speed: the frame loop is what the page spends its time on.
emcmake cmake -S "$top" -B "$build/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSTARFIELD_FREETYPE_SOURCE="$freetype" >/dev/null
cmake --build "$build/cmake" -j "$EMCC_CORES" --target "${programs[@]}"

"$top/web/write-pages.sh" "$build/cmake/bin" "$site" "${programs[@]}"
echo "$site"
