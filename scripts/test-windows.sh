#!/usr/bin/env bash
# The Windows leg of the suite: cross-builds migrator.exe, migrator-check.exe
# and the Windows unit tests (scripts/build-windows.sh), runs the unit tests
# under Wine, then runs the process tests of a Linux build folder against the
# Windows programs under Wine (MIGRATOR_LAUNCHER=wine), and last builds the zip
# and proves it (scripts/package-windows.sh, scripts/check-package-windows.sh).
# Prints how long each part took.
#
#   scripts/test-windows.sh <Linux build folder with process_tests>
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
linux_build=$(cd "${1:?usage: $0 <Linux build folder>}" && pwd)
source scripts/windows-deps.sh
ensure_windows_dependencies

started=$SECONDS
lap() { echo "== $1 took $((SECONDS - started)) s"; started=$SECONDS; }

echo "== Windows build"
win=$(cd "$(scripts/build-windows.sh build-windows | tail -n 1)" && pwd)
lap "The Windows build"

# One prefix and one wineserver for the whole leg: every program the tests
# start joins the running server instead of booting Wine again.
start_wine
trap stop_wine EXIT

echo "== Windows unit tests under Wine"
for dll in "${WINDOWS_LIBPQ_DLLS[@]}"; do cp "$win/$dll" "$win/tests/windows/"; done
wine "$win/tests/windows/unit_tests.exe" --gtest_brief=1
lap "The Windows unit tests"

echo "== The process tests against the Windows programs under Wine"
(cd "$linux_build" &&
    MIGRATOR_LAUNCHER=wine MIGRATOR_BIN="$win/migrator.exe" MIGRATOR_CHECK_BIN="$win/migrator-check.exe" \
    ctest -L process --output-on-failure -j"$(nproc)")
lap "The Windows process tests"

if [ "${MIGRATOR_SKIP_PACKAGE:-}" != 1 ]; then
    echo "== The Windows zip"
    zip=$(MIGRATOR_WINDOWS_BUILD="$win" scripts/package-windows.sh)
    scripts/check-package-windows.sh "$zip"
    lap "The Windows zip and its check"
fi
