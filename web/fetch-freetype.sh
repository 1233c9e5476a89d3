#!/usr/bin/env bash
# Fetches and unpacks Debian's FreeType source package into the web build tree, through an
# apt configuration of its own: the machine's package sources and state stay untouched.
# The unpacked tree is kept, so later builds need no network.
#   web/fetch-freetype.sh BUILD_DIR   prints the path of the unpacked source tree
set -euo pipefail
build=$(realpath -m "${1:?usage: web/fetch-freetype.sh BUILD_DIR}")
apt_dir=$build/apt
source_dir=$build/freetype-source

existing=$(find "$source_dir" -mindepth 1 -maxdepth 1 -type d -name 'freetype-*' 2>/dev/null | head -n 1 || true)
if [ -n "$existing" ]; then
    echo "$existing"
    exit 0
fi

# The machine's first Debian mirror and suite, read from its deb822 sources.
sources=/etc/apt/sources.list.d/debian.sources
uri=$(awk '/^URIs:/ {print $2; exit}' "$sources")
suite=$(awk '/^Suites:/ {print $2; exit}' "$sources")
keyring=$(awk '/^Signed-By:/ {print $2; exit}' "$sources")
[ -n "$uri" ] && [ -n "$suite" ] || { echo "fetch-freetype: no Debian mirror in $sources" >&2; exit 1; }

mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial" "$source_dir"
echo "deb-src [signed-by=${keyring:-/usr/share/keyrings/debian-archive-keyring.gpg}] $uri $suite main" \
    >"$apt_dir/sources.list"
apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State=$apt_dir/state"
    -o "Dir::Cache=$apt_dir/cache"
    -o Debug::NoLocking=1
)
# apt's download user cannot write into a tree root owns.
[ "$(id -u)" -ne 0 ] || apt_options+=(-o APT::Sandbox::User=root)
apt-get "${apt_options[@]}" -qq update >&2
(cd "$source_dir" && apt-get "${apt_options[@]}" -qq source --download-only freetype >&2)
dsc=$(ls "$source_dir"/freetype_*.dsc | head -n 1)
(cd "$source_dir" && dpkg-source --no-check -x "$(basename "$dsc")" >&2)
find "$source_dir" -mindepth 1 -maxdepth 1 -type d -name 'freetype-*' | head -n 1
