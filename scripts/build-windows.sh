#!/usr/bin/env bash
# Cross-builds the Windows programs, migrator.exe and migrator-check.exe, and
# the Windows unit tests, into build-windows/ (or the folder given): MinGW-w64
# GCC, linked against the pinned Windows libpq.dll (scripts/windows-deps.sh)
# and compiled with Debian's libpq-fe.h. The DLLs are put beside the programs.
#   scripts/build-windows.sh [build folder] [extra cmake arguments...]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/windows-deps.sh
ensure_windows_dependencies

dir=${1:-build-windows}
shift || true
dlls=$(windows_libpq_dir)
cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-mingw-w64.cmake" \
    -DPostgreSQL_INCLUDE_DIR=/usr/include/postgresql \
    -DPostgreSQL_LIBRARY="$dlls/libpq.dll" "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
for dll in "${WINDOWS_LIBPQ_DLLS[@]}"; do cp "$dlls/$dll" "$dir/"; done
cp "$dlls/$dll" "$dir/tests/windows/" 2>/dev/null || true
echo "$dir"
