#!/usr/bin/env bash
# The benchmark: migrates generated installations of growing size on a private
# server with PostgreSQL's durable defaults (every commit that waits for the
# disk really waits, as on a site's server) and compares each run with
#  - the per-row-flush floor: pgbench sending the same number of single-row
#    autocommitted INSERTs, one client, over the same socket, on the same
#    server; a program that waited for the disk at every statement could not
#    be faster than that;
#  - the program itself on a second server that skips the disk flushes (fsync,
#    synchronous_commit and full_page_writes off, the test suite's settings).
# Not part of the tests. Relies on a built migrator, on scripts/test-server.sh
# and tools/generate_installation.
#
#   bench/run.sh                          scales 1000 2000 4000 8000, port 54332 (the next
#                                         free one if taken)
#   BENCH_SCALES="250 500" MIGRATOR_PGPORT=54340 bench/run.sh
#   BENCH_FAST=1 bench/run.sh             the old way: one server without flushes, its
#                                         floor the bare round trips, no second run
#   BENCH_BEFORE=<commit> bench/run.sh    also builds the program of that commit (git
#                                         archive, release build) and runs it before the
#                                         current build at each scale, on the same server;
#                                         BENCH_BEFORE=<path of a built migrator> takes it as is
#   BENCH_NO_FLUSH_RUN=1                  also runs each program on a second server without
#                                         flushes (port + 1)
#   BENCH_FLOOR=1                         times the per-row-flush floor after each run
#   BENCH_FLOOR_SAMPLE=N                  times the floor on N statements and scales it
#                                         to the run's count (0, the default: all of them)
#   BENCH_TARGET=empty                    migrates into a target without the rows a fresh
#                                         newer release ships (programs from before the
#                                         shipped target was supported refuse those rows)
#
# The source is analysed after it is loaded, as the database of a site that has
# run for years has its statistics; the target's are the program's business.
# Each run's five slowest steps come from its report (DB_Migration_Report.txt).
#
# Prints a markdown table (the body of bench/RESULTS.md) on standard output.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
# shellcheck source=../scripts/ports.sh
source "$root/scripts/ports.sh"
port=${MIGRATOR_PGPORT:-$(free_port 54332 1)}
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
fast_only=${BENCH_FAST:-0}
scales=${BENCH_SCALES:-1000 2000 4000 8000}
seed=${BENCH_SEED:-1}
build=${MIGRATOR_BUILD_DIR:-$root/build}
pgbin=${MIGRATOR_PGBIN:-/usr/lib/postgresql/15/bin}
migrator=$build/migrator
before=${BENCH_BEFORE:-}
no_flush_run=${BENCH_NO_FLUSH_RUN:-0}
floor_on=${BENCH_FLOOR:-0}
floor_sample=${BENCH_FLOOR_SAMPLE:-0}
target=${BENCH_TARGET:-shipped}

if [ ! -x "$migrator" ]; then
    echo "Build the migrator first: cmake -S . -B build && cmake --build build --target migrator" >&2
    exit 1
fi

# The measured server, and (unless BENCH_FAST) the flush-free one beside it.
if [ "$fast_only" = 1 ]; then
    durable=0 servers=$port no_flush_run=0
elif [ "$no_flush_run" = 0 ]; then
    durable=1 servers=$port
else
    durable=1 servers="$port $((port + 1))"
fi
server() { MIGRATOR_PGPORT=$1 MIGRATOR_PG_DURABLE=$2 "$root/scripts/test-server.sh" "$3" >/dev/null; }
stop_servers() { for p in $servers; do server "$p" 0 stop; done; }
trap stop_servers EXIT
server "$port" "$durable" start
[ "$no_flush_run" = 0 ] || server "$((port + 1))" 0 start

export PGUSER=lumencourtvault PGPASSWORD=quorvelantismox
# Runs a command with libpq pointed at the server on port $1.
at() { local p=$1; shift; PGHOST=/tmp/migrator-pg-$p/socket PGPORT=$p "$@"; }
sql() { at "$1" psql -X -q -At -v ON_ERROR_STOP=1 -d "$2" -c "$3"; }

work=$(mktemp -d /tmp/migrator-bench-XXXXXX)
# The programs compared: label and path, the earlier commit's build first.
programs="after=$migrator"
if [ -n "$before" ] && [ -f "$before" ] && [ -x "$before" ]; then
    programs="before=$before $programs"
elif [ -n "$before" ]; then
    mkdir -p "$work/before"
    git -C "$root" archive "$before" | tar -x -C "$work/before"
    cmake -S "$work/before" -B "$work/before/build" -DCMAKE_BUILD_TYPE=Release \
        -DMIGRATOR_TESTS=OFF >/dev/null
    cmake --build "$work/before/build" --target migrator -j2 >/dev/null
    programs="before=$work/before/build/migrator $programs"
fi
echo 'INSERT INTO floor_rows (id, note) VALUES (1, '"'x'"');' > "$work/floor.sql"
sql "$port" postgres 'DROP DATABASE IF EXISTS bench_floor;'
sql "$port" postgres 'CREATE DATABASE bench_floor;'
sql "$port" bench_floor 'CREATE TABLE floor_rows (id integer, note text);'

# Statement round trips (commits and rollbacks) and server-side statement time
# (ms) of the three databases, read from the "postgres" database so that the
# reading itself is not counted. Backends report their counters when they end;
# the pause lets the last one do so.
server_counters() {
    sleep 1
    sql "$port" postgres "SELECT SUM(xact_commit + xact_rollback), ROUND(SUM(active_time)::numeric, 1)
                  FROM pg_stat_database
                  WHERE datname IN ('lumencourtvault', 'recordserver', 'newlcv');" | tr '|' ' '
}

# Fresh databases on the server on port $1, the installation in the source.
load_installation() {
    server "$1" 0 reset
    if [ "$target" = empty ]; then
        MIGRATOR_PGPORT=$1 "$root/scripts/test-server.sh" admin 'DROP DATABASE "recordserver" WITH (FORCE);'
        sql "$1" postgres 'CREATE DATABASE "recordserver" TEMPLATE "migrator_tpl_target_empty";'
    fi
    at "$1" psql -X -q -v ON_ERROR_STOP=1 -d lumencourtvault -f "$work/installation.sql" >/dev/null
    PGOPTIONS="-c client_min_messages=error" sql "$1" lumencourtvault 'ANALYZE;'
}

# The five slowest steps of the report in folder $1: "number:seconds" each.
slowest_steps() {
    awk '/^Step / { on = 1; next } on && NF == 0 { exit } on && $1 != "total" { print $8, $1 }' \
        "$1/Log/detail/DB_Migration_Report.txt" | sort -g -r | head -5 |
        awk '{ printf "%s%s:%.1f", (NR > 1 ? " " : ""), $2, $1 }'
}

# `migrator Server` ($3) against the server on port $1 in a fresh folder $2;
# prints "wall user sys maxrss_kib exit".
timed_migration() {
    mkdir -p "$2"
    echo dump > "$2/LCVDBDump.dat"
    (cd "$2" && at "$1" python3 "$here/timed_run.py" "$3" Server "$2/Recordings1")
}

# The per-row-flush floor for $1 statements, in seconds: all of them, or a
# sample scaled to their number.
floor_time() {
    local count=$1 sent=$1 seconds
    [ "$floor_sample" -gt 0 ] && [ "$floor_sample" -lt "$count" ] && sent=$floor_sample
    sql "$port" bench_floor 'TRUNCATE floor_rows;'
    read -r seconds _ < <(at "$port" python3 "$here/timed_run.py" "$pgbin/pgbench" -n -c 1 -t "$sent" -f "$work/floor.sql" bench_floor)
    awk -v s="$seconds" -v c="$count" -v n="$sent" 'BEGIN { printf "%.3f", s * c / n }'
}

echo "| Program | Cameras | Devices | Statements | Rows written | Wall s | CPU s | Max RSS MiB | Server s | Wall/server | Slowest steps (step:s) | Floor s | Floor/wall | No-flush wall s | Wall/no-flush | Exit | Load |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|---:|---:|---:|---:|---:|---:|"
for cameras in $scales; do
    "$root/tools/generate_installation" --cameras "$cameras" --seed "$seed" --output "$work/installation.sql"
    for entry in $programs; do
        label=${entry%%=*} program=${entry#*=}
        fast_wall=- fast_code=
        if [ "$no_flush_run" != 0 ]; then
            load_installation "$((port + 1))"
            read -r fast_wall _ _ _ fast_code < <(timed_migration "$((port + 1))" "$work/fast-$label-$cameras" "$program")
        fi

        load_installation "$port"
        devices=$(sql "$port" lumencourtvault 'SELECT count(*) FROM "Device";')
        read -r xacts_before active_before < <(server_counters)
        load=$(cut -d' ' -f1 /proc/loadavg)
        read -r wall user sys rss_kib code < <(timed_migration "$port" "$work/run-$label-$cameras" "$program")
        read -r xacts_after active_after < <(server_counters)
        statements=$((xacts_after - xacts_before))
        rows=$(sql "$port" recordserver "SELECT SUM(n_tup_ins + n_tup_upd + n_tup_del) FROM pg_stat_user_tables;")
        slowest=$(slowest_steps "$work/run-$label-$cameras")
        floor=-
        [ "$floor_on" = 0 ] || floor=$(floor_time "$statements")

        awk -v p="$label" -v c="$cameras" -v d="$devices" -v s="$statements" -v r="$rows" -v w="$wall" -v u="$user" \
            -v y="$sys" -v m="$rss_kib" -v a="$((${active_after%.*} - ${active_before%.*}))" -v f="$floor" \
            -v fw="$fast_wall" -v e="$code${fast_code:+/$fast_code}" -v sl="$slowest" -v l="$load" \
            'BEGIN { ratio = fw == "-" ? "-" : sprintf("%.2f", w / fw);
                     fast = fw == "-" ? "-" : sprintf("%.2f", fw);
                     fl = f == "-" ? "-" : sprintf("%.2f", f);
                     fr = f == "-" ? "-" : sprintf("%.1f", f / w);
                     printf "| %s | %d | %d | %d | %d | %.2f | %.2f | %.1f | %.2f | %.2f | %s | %s | %s | %s | %s | %s | %s |\n",
                            p, c, d, s, r, w, u + y, m / 1024.0, a / 1000.0, w * 1000.0 / a, sl, fl, fr, fast, ratio, e, l }'
    done
done
echo
echo "Machine: $(nproc) CPU(s), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo); disk $(df -h --output=source,size "$work" | tail -1 | tr -s ' '); PostgreSQL $("$pgbin/postgres" --version | awk '{ print $3 }'); $(date -u '+%Y-%m-%d %H:%M UTC'); seed $seed; load average before the run $load_before, after $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Target: $([ "$target" = empty ] && echo "without the rows a newer release ships" || echo "as a newer release ships it")"
echo "Server: $([ "$fast_only" = 1 ] && echo 'no flushes (fsync, synchronous_commit, full_page_writes off)' || echo "PostgreSQL's durable defaults")$([ "$no_flush_run" = 0 ] || echo "; the no-flush run on a second server (port $((port + 1)))")${before:+; before: $before}; floor $([ "$floor_on" = 0 ] && echo "not timed" || { [ "$floor_sample" -gt 0 ] && echo "timed on $floor_sample statements, scaled" || echo "timed on every statement"; })"
rm -rf "$work"
