#!/usr/bin/env bash
# Writes the site from the web build's programs: each program's .js and .wasm with a page
# of its own, the index, the favicon (the programs' icon), and the service worker.
#   web/write-pages.sh BIN_DIR SITE_DIR PROGRAM...
set -euo pipefail
web=$(cd "$(dirname "$0")" && pwd)
bin=${1:?usage: web/write-pages.sh BIN_DIR SITE_DIR PROGRAM...}
site=${2:?usage: web/write-pages.sh BIN_DIR SITE_DIR PROGRAM...}
shift 2

# What the opening comment of the program's source says it is.
about_of() {  # PROGRAM
    local source=$web/../programs/$1/${1//-/_}.cpp
    awk '!/^\/\//{exit} {sub(/^\/\/ /, ""); if (NR == 1) sub(/^[^:]*: */, ""); line = line (NR > 1 ? " " : "") $0}
         END {print line}' "$source"
}

rm -rf "$site"
mkdir -p "$site"
cp "$web/page.js" "$web/page.css" "$site/"
cp "$web/../resources/starfield.ico" "$site/favicon.ico"
links=""
for program in "$@"; do
    cp "$bin/$program.js" "$bin/$program.wasm" "$site/"
    about=$(about_of "$program")
    sed -e "s|@NAME@|$program|g" -e "s|@EXPORT@|${program//-/_}|g" -e "s|@ABOUT@|${about^}|" \
        "$web/program.html" >"$site/$program.html"
    links+="<li><a href=\"$program.html\">$program</a>: $about</li>"$'\n'
done
awk -v programs="${links%$'\n'}" '{ if ($0 == "@PROGRAMS@") print programs; else print }' \
    "$web/index.html" >"$site/index.html"

files=$(cd "$site" && ls | sort | sed 's|.*|"&"|' | paste -sd, -)
version=$(cd "$site" && cat $(ls | sort) | sha256sum | cut -c1-16)
sed -e "s|@FILES@|\"./\",$files|" -e "s|@VERSION@|$version|" "$web/service-worker.js" >"$site/service-worker.js"
