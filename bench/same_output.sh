#!/usr/bin/env bash
# Whether two builds of the migrator do the same to one generated site: the
# program of an earlier commit and the current build each migrate the same
# installation on a fresh private server, and the script compares what they
# leave and say:
#  - the three databases, table by table, as sorted rows (pg_dump's data);
#  - the log, stamps removed;
#  - the statements each database received, in the order each connection sent
#    them, with their parameters (the server's statement log); a statement the
#    current build adds on purpose is named in SAME_EXTRA (a regular
#    expression) and left out of the comparison; a read the current build
#    sends once where the earlier one repeated it back to back with the same
#    parameters (its answer kept) is named in SAME_ONCE and compared with the
#    earlier build's repeats taken as one.
# The server runs without autovacuum: statistics appear only where a program
# makes them, so the plans (and the order of rows a statement leaves open)
# are the same for both runs. Not part of the tests. Relies on a built
# migrator, scripts/test-server.sh and tools/generate_installation.
#
#   SAME_BEFORE=main bench/same_output.sh                 300 cameras, seed 1
#   SAME_BEFORE=/path/to/migrator ...                      a program already built
#   SAME_BEFORE=8bb3b72 SAME_CAMERAS=500 MIGRATOR_PGPORT=55420 bench/same_output.sh
#   SAME_EXTRA='^ANALYZE ' ...                             statements only the current build sends
#   SAME_ONCE='...' ...                                    reads it no longer repeats (default: a
#                                                          four-channel IO box's camera resolution)
#
# Prints the differences and exits 1 when there are any, 0 when none.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
# shellcheck source=../scripts/ports.sh
source "$root/scripts/ports.sh"
port=${MIGRATOR_PGPORT:-$(free_port 54334)}
before=${SAME_BEFORE:?SAME_BEFORE names the commit to compare with}
cameras=${SAME_CAMERAS:-300}
seed=${SAME_SEED:-1}
extra=${SAME_EXTRA:-'^ANALYZE '}
once=${SAME_ONCE:-"'Default Resolution' AND \"A\".\"DeviceID\" = \"B\".\"DeviceID\""}
build=${MIGRATOR_BUILD_DIR:-$root/build}
pgbin=${MIGRATOR_PGBIN:-/usr/lib/postgresql/15/bin}
[ -x "$build/migrator" ] || { echo "Build the migrator first (cmake --build build --target migrator)" >&2; exit 1; }

server() { MIGRATOR_PGPORT=$port "$root/scripts/test-server.sh" "$@" >/dev/null; }
work=$(mktemp -d /tmp/migrator-same-XXXXXX)
trap 'server stop; rm -rf "$work"' EXIT
server start
server admin "ALTER SYSTEM SET autovacuum = off"
server admin "ALTER SYSTEM SET log_statement = 'all'"
server admin "ALTER SYSTEM SET log_connections = on"
server admin "ALTER SYSTEM SET log_line_prefix = '%m [%p] %d '"
server admin "SELECT pg_reload_conf()"
serverlog=/tmp/migrator-pg-$port/server.log

# A built program is taken as it is; a commit is built first.
if [ -x "$before" ] && [ -f "$before" ]; then
    before_program=$before
else
    mkdir -p "$work/before-src"
    git -C "$root" archive "$before" | tar -x -C "$work/before-src"
    cmake -S "$work/before-src" -B "$work/before-src/build" -DMIGRATOR_TESTS=OFF >/dev/null
    cmake --build "$work/before-src/build" --target migrator -j2 >/dev/null
    before_program=$work/before-src/build/migrator
fi
"$root/tools/generate_installation" --cameras "$cameras" --seed "$seed" --output "$work/installation.sql"

export PGUSER=lumencourtvault PGPASSWORD=quorvelantismox PGHOST=/tmp/migrator-pg-$port/socket PGPORT=$port
# Migrates the installation with program $2 into a fresh server state and
# keeps what it left under $work/$1.
migrate() {
    # Both run in the same folder: its path is written into the target.
    local label=$1 program=$2 out=$work/$1 run=$work/run
    server reset
    psql -X -q -v ON_ERROR_STOP=1 -d lumencourtvault -f "$work/installation.sql" >/dev/null
    rm -rf "$run"
    mkdir -p "$out" "$run"
    echo dump > "$run/LCVDBDump.dat"
    local from
    from=$(wc -l < "$serverlog")
    (cd "$run" && "$program" Server "$run/Recordings1" >/dev/null 2>&1) || echo "$label: exit $?"
    sleep 1
    tail -n +"$((from + 1))" "$serverlog" > "$out/server.log"
    sed -E 's/^[0-9]{4}\/[0-9]{2}\/[0-9]{2} [0-9:.]+ //' "$run/Log/detail/DB_Migration_Log.txt" > "$out/log.txt"
    for database in lumencourtvault recordserver newlcv; do
        "$pgbin/pg_dump" --data-only --inserts --rows-per-insert=1 -d "$database" |
            grep -E '^(INSERT|SELECT pg_catalog.setval)' | sort > "$out/$database.sql"
    done
    python3 "$here/statement_log.py" "$extra|$once" < "$out/server.log" > "$out/statements.txt"
    python3 "$here/statement_log.py" --only "$once" < "$out/server.log" | uniq > "$out/once.txt"
}
migrate before "$before_program"
migrate after "$build/migrator"

status=0
for part in lumencourtvault.sql recordserver.sql newlcv.sql log.txt statements.txt once.txt; do
    if diff -q "$work/before/$part" "$work/after/$part" >/dev/null; then
        echo "same: $part ($(wc -l < "$work/after/$part") lines)"
    else
        echo "DIFFERENT: $part"
        diff "$work/before/$part" "$work/after/$part" | head -20 || true
        status=1
    fi
done
echo "left out of the statement comparison (matching '$extra'): $(python3 "$here/statement_log.py" --only "$extra" < "$work/after/server.log" | wc -l) statements of the current build, $(python3 "$here/statement_log.py" --only "$extra" < "$work/before/server.log" | wc -l) of $before"
echo "compared with repeats taken as one (once.txt, matching '$once'): $(python3 "$here/statement_log.py" --only "$once" < "$work/after/server.log" | wc -l) statements of the current build, $(python3 "$here/statement_log.py" --only "$once" < "$work/before/server.log" | wc -l) of $before"
exit $status
