#!/usr/bin/env bash
# scripts/check-layers.sh over small made-up source trees: a tree in order
# passes; an include of a higher layer's header and a member defined in a
# layer above its class's header are each reported with file and line, and
# fail the check; lines that only look like definitions are not.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
check=$root/scripts/check-layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A tree in order: classes defined in their own layers, one of them local to
# its .cpp file.
base() {
    mkdir -p "$1"/{app,steps,layout,check,recovery,rules,db,common,platform}
    printf '#pragma once\nnamespace db {\nclass Store {\npublic:\n    bool open();\n};\n}\n' \
        > "$1/db/store.hpp"
    printf '#include "db/store.hpp"\nnamespace db {\nbool Store::open() { return true; }\n}\n' \
        > "$1/db/store.cpp"
    printf '#pragma once\nstruct Engine final {\n    Engine();\n};\n' \
        > "$1/steps/engine.hpp"
    printf '#include "steps/engine.hpp"\nEngine::Engine() {}\n' > "$1/steps/engine.cpp"
    printf '#include "db/store.hpp"\nnamespace {\nclass Local {\n    void f();\n};\n}\nvoid Local::f() {}\n' \
        > "$1/layout/local.cpp"
}

# Each case: a name, the file it adds, its text, and the report it must give
# ("" when the tree must pass).
cases=(
    "clean|app/run.cpp|#include \"steps/engine.hpp\"|"
    "include from above|db/up.cpp|#include \"layout/thing.hpp\"|src/db/up.cpp:1: db may not include layout"
    "member above its class|layout/store_more.cpp|#include \"db/store.hpp\"
bool db::Store::close() { return true; }|src/layout/store_more.cpp:2: layout may not define members of Store, declared in db"
    "constructor above its class|app/engine_more.cpp|#include \"steps/engine.hpp\"
Engine::Engine(int) {}|src/app/engine_more.cpp:2: app may not define members of Engine, declared in steps"
    "forward declaration below is no declaration|platform/engine_fwd.hpp|#pragma once
class Engine;
struct Engine ;|"
    "calls and comments are no definitions|app/calls.cpp|// Store::open() is not defined here
static bool opened = db::Store::open();
int f() {
    return Store::open();
}|"
)

for entry in "${cases[@]}"; do
    IFS='|' read -r -d '' name file text expected <<<"$entry" || true
    expected=${expected%$'\n'}
    tree=$work/${name// /_}
    base "$tree"
    printf '%s\n' "$text" > "$tree/$file"
    if "$check" "$tree" > "$work/out" 2> "$work/err"; then status=0; else status=$?; fi
    if [ -z "$expected" ]; then
        [ "$status" = 0 ] || fail "$name: the check failed: $(cat "$work/err")"
        grep -q "^Layers in order: app steps layout check recovery rules db common platform$" "$work/out" ||
            fail "$name: no order line: $(cat "$work/out")"
        [ ! -s "$work/err" ] || fail "$name: reported: $(cat "$work/err")"
    else
        [ "$status" = 1 ] || fail "$name: the check gave $status, not 1"
        grep -qF "$expected" "$work/err" || fail "$name: '$expected' not in: $(cat "$work/err")"
        [ "$(wc -l < "$work/err")" = 1 ] || fail "$name: not exactly one report: $(cat "$work/err")"
    fi
done

[ "$failures" = 0 ] && echo "all layer-check cases passed"
exit "$failures"
