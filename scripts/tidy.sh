#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) over every source file of src/
# that the given build directory compiles, and fails on any finding.
#   scripts/tidy.sh build
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:?usage: scripts/tidy.sh <build-dir>}
[ -f "$build/compile_commands.json" ] || { echo "No $build/compile_commands.json" >&2; exit 1; }
tidy=$(command -v run-clang-tidy || command -v run-clang-tidy-14) ||
    { echo "run-clang-tidy is missing (Debian package clang-tidy)" >&2; exit 1; }
# Only the program's own sources: the tests' GoogleTest macros are not ours to tidy.
"$tidy" -quiet -p "$build" -j "$(nproc)" "$PWD/src/" >"$build/tidy.log" 2>&1 || {
    grep -E 'warning:|error:' "$build/tidy.log" | sort -u >&2
    echo "clang-tidy found the above (full output: $build/tidy.log)" >&2
    exit 1
}
echo "clang-tidy: no findings in src/"
