#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests (the source layers and
# the clang-format check among them), the tests against a private PostgreSQL
# server (started and stopped by the test suite itself), and the program run
# as a process; then clang-tidy over src/. Then the Windows leg: the Windows
# programs and unit tests cross-built, the unit tests and the same process
# tests run under Wine, and the Windows zip built and proven
# (scripts/test-windows.sh). Then the same suite again built with
# AddressSanitizer and UndefinedBehaviorSanitizer, a bounded fuzz run, and last
# the Debian package, built and proven the way a site will install it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/deps.sh
ensure_dependencies
source scripts/ports.sh

jobs=$(nproc)
run_suite() {
    local dir=$1 port=$2; shift 2
    cmake -S . -B "$dir" -DMIGRATOR_TEST_PGPORT="$port" "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
    (cd "$dir" && ctest --output-on-failure -j"$jobs")
}

# A suite's port is built into its tests, so it is chosen before configuring:
# the first free one from the default on, whose derived ports (the further
# servers some tests start, 73 to 80 above it) are free too.
suite_port() {
    local port
    port=$(free_port "$1" $(seq 73 80)) || return 1
    [ "$port" = "$1" ] || echo "== Port $1 is taken; this suite's server uses port $port" >&2
    echo "$port"
}

port=$(suite_port 54329)
run_suite build "$port"
echo "== clang-tidy =="
scripts/tidy.sh build
# MIGRATOR_SKIP_WINDOWS=1 skips the Windows leg.
if [ "${MIGRATOR_SKIP_WINDOWS:-}" != 1 ]; then
    echo "== The Windows programs, their tests under Wine and the zip =="
    windows_started=$SECONDS
    scripts/test-windows.sh build
    echo "== The Windows leg took $((SECONDS - windows_started)) s"
fi
if [ "${MIGRATOR_SKIP_SANITIZERS:-}" != 1 ]; then
    echo "== The same suite under AddressSanitizer and UndefinedBehaviorSanitizer =="
    port=$(suite_port $((port + 10)))
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        run_suite build-sanitize "$port" -DMIGRATOR_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
fi

# A bounded fuzz run (about a minute): the libFuzzer targets of fuzz/, built
# with clang, each run from its seed corpus. CI can skip it with MIGRATOR_SKIP_FUZZ=1.
if [ "${MIGRATOR_SKIP_FUZZ:-}" != 1 ]; then
    echo "== Fuzzing =="
    scripts/fuzz.sh
fi

# The package a site installs: built from the install target, its contents and
# metadata checked, and the unpacked programs run. MIGRATOR_SKIP_PACKAGE=1 skips it.
if [ "${MIGRATOR_SKIP_PACKAGE:-}" != 1 ]; then
    echo "== The Debian package =="
    package=$(scripts/package.sh)
    scripts/check-package.sh "$package"
fi
