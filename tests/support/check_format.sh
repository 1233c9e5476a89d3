#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what .clang-format makes of it, naming the
# files; `clang-format -i FILE` mends one.
#   check_format.sh SOURCE_DIR CLANG_FORMAT
set -uo pipefail
cd "$1" || exit 1
clang_format=$2
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
unformatted=()
for f in "${files[@]}"; do
    [ -f "$f" ] || continue
    "$clang_format" --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
done
[ ${#unformatted[@]} -eq 0 ] && { echo "${#files[@]} files formatted"; exit 0; }
echo "not formatted by .clang-format (clang-format -i mends them):"
printf '  %s\n' "${unformatted[@]}"
exit 1
