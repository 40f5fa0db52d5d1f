#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for a
# bounded time (FUZZ_SECONDS, default 15) from a copy of its seed corpus, so the
# seeds in fuzz/corpus stay small. Fails on any crash, sanitizer report or
# broken property; the input that did it is kept in build-fuzz/findings/<target>/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/deps.sh
ensure_dependencies

if ! command -v clang++ >/dev/null; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
        echo "Installing: clang" >&2
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang >/dev/null
    else
        echo "Missing package: clang (install it with apt-get as root)" >&2
        exit 1
    fi
fi

seconds=${FUZZ_SECONDS:-15}
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DMIGRATOR_FUZZ=ON -DMIGRATOR_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=(utf8_walk sanitize_device_name decode_utf8_string stream_settings)
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

failed=()
for target in "${targets[@]}"; do
    work=build-fuzz/corpus/$target findings=build-fuzz/findings/$target
    rm -rf "$work" && mkdir -p "$work" "$findings"
    cp fuzz/corpus/"$target"/* "$work"/
    echo "== fuzz_$target for ${seconds}s"
    if ! build-fuzz/fuzz/fuzz_"$target" -max_total_time="$seconds" -print_final_stats=1 \
            -artifact_prefix="$findings"/ "$work" 2>build-fuzz/fuzz_"$target".log; then
        grep -E '^PROPERTY|ERROR|SUMMARY' build-fuzz/fuzz_"$target".log >&2 || true
        failed+=("$target")
    fi
    grep -E '^stat::number_of_executed_units|^Done' build-fuzz/fuzz_"$target".log || true
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "Fuzzing failed: ${failed[*]} (inputs in build-fuzz/findings, logs in build-fuzz/fuzz_*.log)" >&2
    exit 1
fi
echo "Fuzzing passed"
