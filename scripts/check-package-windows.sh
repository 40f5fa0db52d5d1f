#!/usr/bin/env bash
# Proves the Windows zip before it goes to a site: it holds exactly the
# expected files, and the programs unpacked from it run under Wine against a
# private server (TCP on 127.0.0.1, password authentication): the usage
# refusal, migrator-check on a clean generated site, then migrator, which
# migrates it with exit 0 and writes its log and report. Last, under Xvfb, the
# message box of renamed cameras: the run waits on the window titled "Database
# Migration" until it is dismissed, then finishes.
#
#   scripts/check-package-windows.sh "$(scripts/package-windows.sh)"
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
zip=${1:?usage: $0 <migrator-...-windows-x64.zip>}
# shellcheck source=ports.sh
source "$here/ports.sh"
# shellcheck source=windows-deps.sh
source "$here/windows-deps.sh"
[ -n "${MIGRATOR_PGPORT:-}" ] || MIGRATOR_PGPORT=$(free_port 54369)
export MIGRATOR_PGPORT

fail() { echo "Windows package check failed: $*" >&2; exit 1; }
step() { echo "== $*"; }

name=$(basename "$zip" .zip)
step "Contents of $name.zip"
expected="$name/README.md
$name/libcrypto-3-x64.dll
$name/libiconv-2.dll
$name/libintl-9.dll
$name/libpq.dll
$name/libssl-3-x64.dll
$name/libwinpthread-1.dll
$name/licenses/OpenSSL-Apache-2.0.txt
$name/licenses/OpenSSL.txt
$name/licenses/PostgreSQL-libpq.txt
$name/licenses/gettext-libintl.txt
$name/licenses/libintl-libiconv-LGPL-2.1.txt
$name/licenses/mingw-w64-winpthreads.txt
$name/licenses/windows-libpq-packaging-MIT.txt
$name/migrator-check.exe
$name/migrator.exe"
actual=$(unzip -Z1 "$zip" | grep -v '/$' | LC_ALL=C sort)
diff -u --label expected --label found <(echo "$expected") <(echo "$actual") || fail "the zip holds other files than expected"

work=$(mktemp -d /tmp/migrator-windows-package-XXXXXX)
trap '"$root/scripts/test-server.sh" stop; rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
bin=$work/$name
start_wine
# No display until the message-box step: a box returns at once without one.
unset DISPLAY

step "The unpacked migrator.exe without arguments"
set +e
wine "$bin/migrator.exe" >"$work/usage.txt" 2>&1
status=$?
set -e
cat "$work/usage.txt"
[ "$status" = 1 ] || fail "exit code $status, expected 1"
tr -d '\r' <"$work/usage.txt" | grep -qx 'Not enough parameters. Migration tool will exit.' || fail "no usage refusal"

step "The unpacked programs under Wine on a generated site"
eval "export $("$root/scripts/test-server.sh" start | tail -n 1)"
export PGUSER=lumencourtvault PGPASSWORD=quorvelantismox
"$root/tools/generate_installation" --cameras 10 --seed 3 --output "$work/site.sql"
psql -X -q -v ON_ERROR_STOP=1 -d lumencourtvault -f "$work/site.sql" >/dev/null
# The Windows libpq reaches the server over TCP; the programs' own password.
unset PGUSER PGPASSWORD
site=$work/site
mkdir -p "$site"
(cd "$site" && PGHOST=127.0.0.1 wine "$bin/migrator-check.exe") ||
    fail "migrator-check.exe refused the clean site (exit $?)"
echo dump >"$site/LCVDBDump.dat"
base="Z:${site//\//\\}\\Recordings1"
(cd "$site" && PGHOST=127.0.0.1 wine "$bin/migrator.exe" Server "$base" </dev/null >"$work/console.txt" 2>&1) ||
    { tail -n 20 "$work/console.txt"; fail "migrator.exe ended with exit $?"; }
export PGUSER=lumencourtvault PGPASSWORD=quorvelantismox
devices=$(psql -X -At -d recordserver -c 'SELECT count(*) FROM "Device";')
[ "$devices" -gt 10 ] || fail "only $devices devices arrived in the target"
log=$site/Log/detail/DB_Migration_Log.txt
report=$site/Log/detail/DB_Migration_Report.txt
[ -s "$log" ] || fail "no log at $log"
[ -s "$report" ] || fail "no report at $report"
grep -q $'^.*----------Finished migrating DB data----------\r\r$' "$log" || fail "the log does not end its lines in CRLF"
echo "migrator.exe: exit 0, $devices devices in the target, log and report in Log\\detail"

step "The message box of renamed cameras, under Xvfb"
"$root/scripts/test-server.sh" reset >/dev/null
psql -X -q -v ON_ERROR_STOP=1 -d lumencourtvault -f "$work/site.sql" >/dev/null
psql -X -q -v ON_ERROR_STOP=1 -d lumencourtvault -c "UPDATE \"DeviceProperty\" SET \"Value\" = 'Lobby:1'
    WHERE \"Name\" = 'Name' AND \"DeviceID\" = (SELECT min(\"ID\") FROM \"Device\" WHERE \"Category\" = 9);"
unset PGUSER PGPASSWORD
display=:$((MIGRATOR_PGPORT % 1000 + 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; "$root/scripts/test-server.sh" stop; rm -rf "$work"' EXIT
export DISPLAY=$display
# The wineserver kept running so far began its session without a display, and
# its desktop would take the box without showing it: the box gets a session of
# its own, begun with the display.
stop_wine
wineserver -w
start_wine
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.2; done
boxed=$work/boxed
mkdir -p "$boxed"
echo dump >"$boxed/LCVDBDump.dat"
base="Z:${boxed//\//\\}\\Recordings1"
(cd "$boxed" && PGHOST=127.0.0.1 exec wine "$bin/migrator.exe" Server "$base" </dev/null >"$work/boxed.txt" 2>&1) &
program=$!
window=$(timeout 120 xdotool search --sync --name '^Database Migration$' | head -n 1) ||
    { kill $program; fail "no window titled Database Migration appeared"; }
sleep 2
kill -0 $program 2>/dev/null || fail "the run did not wait on the message box"
boxlog=$boxed/Log/detail/DB_Migration_Log.txt
grep -q "Illegal Camera names are found" "$boxlog" || fail "the change list is not in the log"
! grep -q "Finished adjusting Device Names" "$boxlog" || fail "the step finished before the box was dismissed"
echo "the run waits on the box (window $window)"
xdotool windowactivate --sync "$window" key --clearmodifiers Return 2>/dev/null ||
    xdotool key --window "$window" Return
status=0
wait $program || status=$?
[ "$status" = 0 ] || { tail -n 20 "$work/boxed.txt"; fail "migrator.exe ended with exit $status after the box"; }
grep -q "Finished adjusting Device Names" "$boxlog" || fail "the step did not finish after the box"
echo "dismissed: the run finished with exit 0"
echo "Windows package check passed"
