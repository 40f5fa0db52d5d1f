#!/usr/bin/env bash
# The benchmark: migrates generated installations of growing size on a private
# server and compares each run with the floor of the design, the same number of
# single-statement autocommitted round trips sent by pgbench over the same
# socket. Not part of the tests. Relies on a built migrator, on
# scripts/test-server.sh and tools/generate_installation.
#
#   bench/run.sh                          scales 250 500 1000 2000, port 54332 (the next free one if taken)
#   BENCH_SCALES="250 500" MIGRATOR_PGPORT=54340 bench/run.sh
#
# Prints a markdown table (the body of bench/RESULTS.md) on standard output.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
# shellcheck source=../scripts/ports.sh
source "$root/scripts/ports.sh"
[ -n "${MIGRATOR_PGPORT:-}" ] || MIGRATOR_PGPORT=$(free_port 54332)
export MIGRATOR_PGPORT
scales=${BENCH_SCALES:-250 500 1000 2000}
seed=${BENCH_SEED:-1}
build=${MIGRATOR_BUILD_DIR:-$root/build}
pgbin=${MIGRATOR_PGBIN:-/usr/lib/postgresql/15/bin}
migrator=$build/migrator

if [ ! -x "$migrator" ]; then
    echo "Build the migrator first: cmake -S . -B build && cmake --build build --target migrator" >&2
    exit 1
fi

"$root/scripts/test-server.sh" start >/dev/null
trap '"$root/scripts/test-server.sh" stop' EXIT
export PGHOST=/tmp/migrator-pg-$MIGRATOR_PGPORT/socket PGPORT=$MIGRATOR_PGPORT
export PGUSER=lumencourtvault PGPASSWORD=quorvelantismox
sql() { psql -X -q -At -v ON_ERROR_STOP=1 -d "$1" -c "$2"; }

work=$(mktemp -d /tmp/migrator-bench-XXXXXX)
echo 'INSERT INTO floor_rows (id, note) VALUES (1, '"'x'"');' > "$work/floor.sql"
sql postgres 'DROP DATABASE IF EXISTS bench_floor;'
sql postgres 'CREATE DATABASE bench_floor;'
sql bench_floor 'CREATE TABLE floor_rows (id integer, note text);'

# Statement round trips (commits and rollbacks) and server-side statement time
# (ms) of the three databases, read from the "postgres" database so that the
# reading itself is not counted. Backends report their counters when they end;
# the pause lets the last one do so.
server_counters() {
    sleep 1
    sql postgres "SELECT SUM(xact_commit + xact_rollback), ROUND(SUM(active_time)::numeric, 1)
                  FROM pg_stat_database
                  WHERE datname IN ('lumencourtvault', 'recordserver', 'newlcv');" | tr '|' ' '
}

echo "| Cameras | Devices | Statements | Rows written | Wall s | CPU s | CPU/wall | Max RSS MiB | Server s | Client s | Floor s | Wall/floor | Exit |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for cameras in $scales; do
    "$root/scripts/test-server.sh" reset >/dev/null
    "$root/tools/generate_installation" --cameras "$cameras" --seed "$seed" --output "$work/installation.sql"
    psql -X -q -v ON_ERROR_STOP=1 -d lumencourtvault -f "$work/installation.sql" >/dev/null
    devices=$(sql lumencourtvault 'SELECT count(*) FROM "Device";')
    read -r xacts_before active_before < <(server_counters)

    run=$work/run-$cameras
    mkdir -p "$run"
    echo dump > "$run/LCVDBDump.dat"
    read -r wall user sys rss_kib code < <(cd "$run" && python3 "$here/timed_run.py" "$migrator" Server "$run/Recordings1")

    read -r xacts_after active_after < <(server_counters)
    statements=$((xacts_after - xacts_before))
    rows=$(sql recordserver "SELECT SUM(n_tup_ins + n_tup_upd + n_tup_del) FROM pg_stat_user_tables;")

    sql bench_floor 'TRUNCATE floor_rows;'
    read -r floor _ < <(python3 "$here/timed_run.py" "$pgbin/pgbench" -n -c 1 -t "$statements" -f "$work/floor.sql" bench_floor)

    awk -v c="$cameras" -v d="$devices" -v s="$statements" -v r="$rows" -v w="$wall" -v u="$user" \
        -v y="$sys" -v m="$rss_kib" -v a="$((${active_after%.*} - ${active_before%.*}))" -v f="$floor" -v e="$code" \
        'BEGIN { cpu = u + y; server = a / 1000.0;
                 printf "| %d | %d | %d | %d | %.2f | %.2f | %.1f%% | %.1f | %.2f | %.2f | %.2f | %.2f | %d |\n",
                        c, d, s, r, w, cpu, 100 * cpu / w, m / 1024.0, server, w - server, f, w / f, e }'
done
echo
echo "Machine: $(nproc) CPU(s), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo); PostgreSQL $("$pgbin/postgres" --version | awk '{ print $3 }'); $(date -u '+%Y-%m-%d %H:%M UTC'); seed $seed"
rm -rf "$work"
