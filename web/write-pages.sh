#!/usr/bin/env bash
# Writes the site from the web build's programs: each program's .js and .wasm with a page
# of its own, the index with a picture of each, the favicon (the programs' icon), and the
# service worker.
#   web/write-pages.sh BIN_DIR SITE_DIR PROGRAM...
set -euo pipefail
web=$(cd "$(dirname "$0")" && pwd)
bin=${1:?usage: web/write-pages.sh BIN_DIR SITE_DIR PROGRAM...}
site=${2:?usage: web/write-pages.sh BIN_DIR SITE_DIR PROGRAM...}
shift 2

# What each program shows and why, in the README's words; the picture is the README's.
# program | picture in docs/ | what you see
programs_table=(
    "starfield-basic|starfield-basic.gif|The star field: 1000 grey stars fly out from the centre, as streaks or as dots, repainted as fast as the computer can paint."
    "starfield-compact|starfield-compact.gif|The same star field in a smaller window."
    "starfield-overlay|starfield-overlay.png|A dark window, and meant to be: the program repaints without pause, so its moving text never gets its turn, and the text layer's dark background covers the stars."
    "starfield-timed|starfield-timed.png|A dark window too, and meant to be: its stars are drawn on a timer, and the constant repainting never lets the timer run."
    "starfield-modal|starfield-modal.gif|A dialog window that is repainted only when needed, so its timers run and the white text scrolls up; the text layer covers the stars."
)

entry_of() {  # PROGRAM
    local entry
    for entry in "${programs_table[@]}"; do
        [ "${entry%%|*}" = "$1" ] && { echo "$entry"; return; }
    done
    echo "write-pages: nothing is said about $1" >&2
    exit 1
}

rm -rf "$site"
mkdir -p "$site"
cp "$web/page.js" "$web/page.css" "$web/touch-controls.js" "$site/"
cp "$web/../resources/starfield.ico" "$site/favicon.ico"
template=$(<"$web/program.html")
links=""
for program in "$@"; do
    IFS='|' read -r _ picture about <<<"$(entry_of "$program")"
    cp "$bin/$program.js" "$bin/$program.wasm" "$web/../docs/$picture" "$site/"
    page=${template//@NAME@/$program}
    page=${page//@EXPORT@/${program//-/_}}
    printf '%s\n' "${page//@ABOUT@/"$about"}" >"$site/$program.html"
    links+="<li><a href=\"$program.html\"><img src=\"$picture\" alt=\"$program\"></a>"
    links+="<h2>$program</h2><p>$about</p><p><a href=\"$program.html\">Play $program</a></p></li>"$'\n'
done
awk -v programs="${links%$'\n'}" '{ if ($0 == "@PROGRAMS@") print programs; else print }' \
    "$web/index.html" >"$site/index.html"

files=$(cd "$site" && ls | sort | sed 's|.*|"&"|' | paste -sd, -)
version=$(cd "$site" && cat $(ls | sort) | sha256sum | cut -c1-16)
sed -e "s|@FILES@|\"./\",$files|" -e "s|@VERSION@|$version|" "$web/service-worker.js" >"$site/service-worker.js"
