#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the tree a desktop sees: the five
# programs and nothing else in bin/, a valid menu entry per program whose window class is
# the program's, the theme icons drawn from the program icon, valid AppStream data with the
# release; the uninstall target then removes every file and the folders it leaves empty, but
# never a folder that holds another's file, nor the prefix.
# usage: install_tree_test.sh BUILD_DIR ICO_FILE
set -u
build=$1 ico=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A menu entry of another program shares a folder with ours.
mkdir -p "$prefix/share/applications"
touch "$prefix/share/applications/other.desktop"
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }

programs="starfield-basic starfield-compact starfield-modal starfield-overlay starfield-timed"
[ "$(ls "$prefix/bin" | tr '\n' ' ')" = "$programs " ] || fail "bin/ holds: $(ls "$prefix/bin" | tr '\n' ' ')"

for program in $programs; do
    [ -x "$prefix/bin/$program" ] || fail "$program not executable"
    entry="$prefix/share/applications/$program.desktop"
    [ -f "$entry" ] || { fail "no menu entry for $program"; continue; }
    for line in "Exec=$program" "Icon=starfield" "StartupWMClass=$program"; do
        grep -qx "$line" "$entry" || fail "$program.desktop lacks $line"
    done
    grep -q '^Name=.' "$entry" && grep -q '^Comment=.' "$entry" || fail "$program.desktop lacks Name or Comment"
    output=$(desktop-file-validate "$entry" 2>&1) && [ -z "$output" ] || fail "desktop-file-validate $program: $output"
done

# The icon file holds 4-bit images at 48, 32, 16 px, then 8-bit ones at the same sizes.
for pair in 3:48 4:32 5:16; do
    index=${pair%%:*} size=${pair##*:}
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/starfield.png"
    [ -f "$png" ] || { fail "no ${size}px theme icon"; continue; }
    compare -metric AE "$ico[$index]" "$png" null: 2>/dev/null || fail "${size}px theme icon differs from the program icon"
done

metainfo=$(ls "$prefix"/share/metainfo/*.metainfo.xml 2>/dev/null)
if [ -z "$metainfo" ]; then
    fail "no AppStream metainfo"
else
    appstreamcli validate --no-net "$metainfo" >/dev/null || fail "appstreamcli: $(appstreamcli validate --no-net "$metainfo")"
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
    grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo has no release $version"
    for program in $programs; do
        grep -q "<launchable type=\"desktop-id\">$program.desktop</launchable>" "$metainfo" || fail "metainfo does not launch $program"
    done
fi

cmake --build "$build" --target uninstall >/dev/null || fail "the uninstall target failed"
left=$(cd "$prefix" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./share ./share/applications ./share/applications/other.desktop " ] || fail "uninstall left: $left"

# From a prefix of its own, nothing is left but the prefix.
rm "$prefix/share/applications/other.desktop"
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install, again"
cmake --build "$build" --target uninstall >/dev/null || fail "the uninstall target failed"
if [ -d "$prefix" ]; then
    left=$(cd "$prefix" && find . -mindepth 1 | tr '\n' ' ')
    [ -z "$left" ] || fail "uninstall from a prefix of its own left: $left"
else
    fail "uninstall removed the prefix"
fi

[ "$failures" -eq 0 ] && echo "installed tree is complete and valid"
[ "$failures" -eq 0 ]
