#!/usr/bin/env bash
# Makes both packages into a temporary folder and checks what they hold: the five programs
# with their menu entries, icons and AppStream data in the .deb (whose dependencies
# dpkg-shlibdeps found: the X libraries, no toolkit), the five .exe files with their
# instructions in the zip; no probe, test or timing tool in either.
# usage: package_contents_test.sh NATIVE_BUILD_DIR [WINDOWS_BIN_DIR]   (77: no Windows build)
set -u
build=$1 windows_bin=${2:-}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
programs="starfield-basic starfield-compact starfield-modal starfield-overlay starfield-timed"

cpack --config "$build/CPackConfig.cmake" -B "$out" >/dev/null || { echo "FAIL: cpack (native)"; exit 1; }
deb=$(ls "$out"/starfield_*.deb 2>/dev/null)
[ -n "$deb" ] || { echo "FAIL: no starfield_*.deb in: $(ls "$out")"; exit 1; }
files=$(dpkg-deb -c "$deb" | awk '{print $NF}' | grep -v '/$')
expected="./usr/share/metainfo/org.starfield.Starfield.metainfo.xml ./usr/share/doc/starfield/LICENSE"
for program in $programs; do expected+=" ./usr/bin/$program ./usr/share/applications/$program.desktop"; done
for size in 16 32 48; do expected+=" ./usr/share/icons/hicolor/${size}x${size}/apps/starfield.png"; done
[ "$(echo "$files" | sort)" = "$(echo $expected | tr ' ' '\n' | sort)" ] \
    || fail "the .deb holds: $(echo $files)"
# The X libraries the programs link, found by shlibdeps, and no toolkit.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libx11-6 libxext6 libxrandr2; do
    echo "$depends" | grep -q "$library" || fail "the .deb does not depend on $library: $depends"
done
echo "$depends" | grep -q 'libsdl' && fail "the .deb depends on SDL: $depends"

if [ -z "$windows_bin" ] || [ ! -f "$windows_bin/../CPackConfig.cmake" ]; then
    echo "no Windows build; the zip is not checked"
    [ "$failures" -eq 0 ] && exit 77
    exit 1
fi
cpack --config "$windows_bin/../CPackConfig.cmake" -B "$out" >/dev/null || { echo "FAIL: cpack (Windows)"; exit 1; }
zip=$(ls "$out"/starfield-*-windows.zip 2>/dev/null)
[ -n "$zip" ] || { echo "FAIL: no starfield-*-windows.zip in: $(ls "$out")"; exit 1; }
top=$(basename "$zip" .zip)
entries=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
expected="$top/LICENSE $top/README-windows.txt"
for program in $programs; do expected+=" $top/$program.exe"; done
[ "$entries" = "$(echo $expected | tr ' ' '\n' | sort)" ] || fail "the zip holds: $(echo $entries)"

[ "$failures" -eq 0 ] && echo "both packages hold the five programs and nothing else"
[ "$failures" -eq 0 ]
