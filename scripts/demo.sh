#!/usr/bin/env bash
# The demo: builds the migrator, starts a private throwaway server, fills the
# older release's database with a small generated installation, migrates it in
# server mode and prints what arrived and the run's report. Relies on
# scripts/deps.sh, scripts/test-server.sh and tools/generate_installation.
#
#   scripts/demo.sh                  40 cameras, seed 1, port 54331 (the next free one if taken)
#   DEMO_CAMERAS=200 DEMO_SEED=7 MIGRATOR_PGPORT=54340 scripts/demo.sh
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
# shellcheck source=ports.sh
source "$here/ports.sh"
[ -n "${MIGRATOR_PGPORT:-}" ] || MIGRATOR_PGPORT=$(free_port 54331)
export MIGRATOR_PGPORT
cameras=${DEMO_CAMERAS:-40}
seed=${DEMO_SEED:-1}
build=${MIGRATOR_BUILD_DIR:-$root/build}

# shellcheck source=deps.sh
source "$here/deps.sh"
ensure_dependencies
command -v python3 >/dev/null || { echo "python3 is needed for the installation generator" >&2; exit 1; }

echo "== Building the migrator in $build"
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target migrator -j"$(nproc)" >/dev/null

echo "== Starting a private PostgreSQL server on port $MIGRATOR_PGPORT"
"$root/scripts/test-server.sh" start >/dev/null
trap '"$root/scripts/test-server.sh" stop' EXIT
export PGHOST=/tmp/migrator-pg-$MIGRATOR_PGPORT/socket PGPORT=$MIGRATOR_PGPORT
export PGUSER=lumencourtvault PGPASSWORD=quorvelantismox
sql() { psql -X -q -At -v ON_ERROR_STOP=1 -d "$1" -c "$2"; }

work=$(mktemp -d /tmp/migrator-demo-XXXXXX)
echo "== Generating an installation of $cameras cameras (seed $seed) into lumencourtvault"
"$root/tools/generate_installation" --cameras "$cameras" --seed "$seed" --output "$work/installation.sql"
psql -X -q -v ON_ERROR_STOP=1 -d lumencourtvault -f "$work/installation.sql" >/dev/null
source_max_id=$(sql lumencourtvault 'SELECT COALESCE(MAX("ID"), 0) FROM "Device";')

echo "== Running: migrator Server $work/Recordings1   (in $work, which holds LCVDBDump.dat)"
echo "dump" > "$work/LCVDBDump.dat"
set +e
(cd "$work" && "$build/migrator" Server "$work/Recordings1" </dev/null >"$work/console.txt" 2>&1)
status=$?
set -e
log=$work/Log/detail/DB_Migration_Log.txt

count_rows() {
    local database=$1
    for table in $(sql "$database" "SELECT tablename FROM pg_tables WHERE schemaname = 'public' ORDER BY 1;"); do
        printf '  %-32s %8s\n' "$table" "$(sql "$database" "SELECT count(*) FROM \"$table\";")"
    done
}

echo
echo "== Summary"
echo "Source: $(sql lumencourtvault 'SELECT count(*) FROM "Device" WHERE "Category" = 9;') cameras," \
     "$(sql lumencourtvault 'SELECT count(*) FROM "Device";') devices," \
     "$(sql lumencourtvault 'SELECT count(*) FROM "DeviceProperty";') property rows"
echo
echo "Rows per target table (recordserver):"
count_rows recordserver
echo
echo "Rows per client table (newlcv):"
count_rows newlcv
echo
echo "Devices created by the migration (IDs above the source's $source_max_id):"
sql recordserver "SELECT CASE \"Category\" WHEN 16 THEN 'Encoder' WHEN 14 THEN 'Audio' WHEN 10 THEN 'IO Box'
                              ELSE 'Category ' || \"Category\" END, count(*)
                  FROM \"Device\" WHERE \"ID\" > $source_max_id AND \"ID\" < 2000000000 GROUP BY \"Category\" ORDER BY \"Category\";" |
    awk -F'|' '{ printf "  %-10s %6s\n", $1, $2 } END { if (NR == 0) print "  none" }'
echo
echo "Renamed cameras (from the log):"
if [ -f "$log" ] && grep -q 'Illegal Camera names are found and changed as following:' "$log"; then
    sed -n '/Illegal Camera names are found and changed as following:/,$p' "$log" | grep -P '\t' |
        sed 's/^.*\t/  /'
else
    echo "  none"
fi
report=$work/Log/detail/DB_Migration_Report.txt
echo
echo "== The run's report ($report)"
cat "$report" 2>/dev/null || echo "  none was written"
echo
echo "Exit code: $status"
echo "Log:       $log"
echo "Report:    $report"
echo "Console:   $work/console.txt"
exit "$status"
