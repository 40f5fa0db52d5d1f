#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests, the tests against a
# private PostgreSQL server (started and stopped by the test suite itself), and
# the program run as a process. Then the same suite again built with
# AddressSanitizer and UndefinedBehaviorSanitizer, a bounded fuzz run, and last
# the Debian package, built and proven the way a site will install it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/deps.sh
ensure_dependencies

jobs=$(nproc)
run_suite() {
    local dir=$1 port=$2; shift 2
    cmake -S . -B "$dir" -DMIGRATOR_TEST_PGPORT="$port" "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
    (cd "$dir" && ctest --output-on-failure -j"$jobs")
}

run_suite build 54329
if [ "${MIGRATOR_SKIP_SANITIZERS:-}" != 1 ]; then
    echo "== The same suite under AddressSanitizer and UndefinedBehaviorSanitizer =="
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        run_suite build-sanitize 54339 -DMIGRATOR_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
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
