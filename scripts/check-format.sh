#!/usr/bin/env bash
# Every C++ file of the tree is as clang-format (the checked-in .clang-format)
# writes it. Prints the files that are not and exits 1 if there is one.
# `scripts/check-format.sh --fix` rewrites them instead.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
command -v clang-format >/dev/null ||
    { echo "clang-format is missing (Debian package clang-format)" >&2; exit 1; }
mapfile -t files < <(find src tests fuzz -name '*.cpp' -o -name '*.hpp' | sort)
if [ "${1:-}" = --fix ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
status=0
for file in "${files[@]}"; do
    clang-format --dry-run --Werror "$file" 2>/dev/null || { echo "$file: not clang-formatted" >&2; status=1; }
done
[ $status = 0 ] && echo "${#files[@]} files formatted"
exit $status
