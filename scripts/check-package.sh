#!/usr/bin/env bash
# Proves a built Debian package before it goes to a site: it holds exactly the
# expected files, its dependencies name libpq5, lintian finds no error, and the
# programs unpacked from it work: the usage refusal, then migrator-check and
# migrator on a small generated site on a private server.
#
#   scripts/check-package.sh "$(scripts/package.sh)"
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
deb=${1:?usage: $0 <package.deb>}
# shellcheck source=ports.sh
source "$here/ports.sh"
[ -n "${MIGRATOR_PGPORT:-}" ] || MIGRATOR_PGPORT=$(free_port 54359)
export MIGRATOR_PGPORT

fail() { echo "package check failed: $*" >&2; exit 1; }
step() { echo "== $*"; }

step "Contents of $(basename "$deb")"
expected='./usr/bin/migrator
./usr/bin/migrator-check
./usr/share/doc/migrator/README.md
./usr/share/doc/migrator/changelog.gz
./usr/share/doc/migrator/copyright
./usr/share/man/man1/migrator-check.1.gz
./usr/share/man/man1/migrator.1.gz'
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
diff -u --label expected --label found <(echo "$expected") <(echo "$actual") || fail "the package holds other files than expected"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
grep -qE '(^|, )libpq5( |,|$)' <<<"$depends" || fail "Depends does not name libpq5"
# Pipeline mode, which the bulk inserts use, came with libpq 14.
grep -qE '(^|, )libpq5 \(>= (1[4-9]|[2-9][0-9])[^)]*\)' <<<"$depends" ||
    fail "Depends does not ask for libpq5 14 or later"

if command -v lintian >/dev/null; then
    step "lintian"
    lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges' || true
    lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian reports errors"
else
    echo "lintian is not installed: skipped"
fi

work=$(mktemp -d /tmp/migrator-package-XXXXXX)
trap '"$root/scripts/test-server.sh" stop; rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
bin=$work/root/usr/bin

step "The unpacked migrator without arguments"
set +e
"$bin/migrator" >"$work/usage.txt" 2>&1
status=$?
set -e
cat "$work/usage.txt"
[ "$status" = 1 ] || fail "exit code $status, expected 1"
grep -qx 'Not enough parameters. Migration tool will exit.' "$work/usage.txt" || fail "no usage refusal"

step "The unpacked programs on a generated site"
eval "export $("$root/scripts/test-server.sh" start | tail -n 1)"
export PGUSER=lumencourtvault PGPASSWORD=quorvelantismox
"$root/tools/generate_installation" --cameras 10 --seed 3 --output "$work/site.sql"
psql -X -q -v ON_ERROR_STOP=1 -d lumencourtvault -f "$work/site.sql" >/dev/null
"$bin/migrator-check" || fail "migrator-check refused the clean site (exit $?)"
echo dump >"$work/LCVDBDump.dat"
(cd "$work" && "$bin/migrator" Server "$work/Recordings1" </dev/null >"$work/console.txt" 2>&1) ||
    { tail -n 20 "$work/console.txt"; fail "migrator ended with exit $?"; }
devices=$(psql -X -At -d recordserver -c 'SELECT count(*) FROM "Device";')
[ "$devices" -gt 10 ] || fail "only $devices devices arrived in the target"
echo "migrator: exit 0, $devices devices in the target"
if "$bin/migrator-check" >"$work/check.txt" 2>&1; then
    fail "migrator-check accepted a target that already holds a migration"
fi
echo "migrator-check after the migration: exit 1 (the target already holds it)"
echo "package check passed"
