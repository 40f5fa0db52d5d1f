#!/usr/bin/env bash
# scripts/test-server.sh against ports other programs hold: on a taken default
# port the server comes up on the next free one and says which; on a taken
# port chosen with MIGRATOR_PGPORT the start stops at once naming the port, and
# when the server itself cannot start its log outlives the server's folder.
#
#   busy_port_test.sh <suite port>   uses the ports 74 and up above it
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
script=$root/scripts/test-server.sh
source "$root/scripts/ports.sh"
busy=$(($1 + 74))
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A program of our own holding port $busy: listening, or (second argument
# "bound") only bound, which a connection attempt cannot see.
holder=
hold_port() {
    python3 -c '
import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", int(sys.argv[1])))
if sys.argv[2] == "listen":
    s.listen()
print("ready", flush=True)
time.sleep(300)' "$busy" "$1" > "$work/holder" &
    holder=$!
    for _ in $(seq 50); do grep -q ready "$work/holder" 2>/dev/null && return; sleep 0.1; done
    echo "the port holder did not start" >&2
    exit 1
}
release_port() { [ -z "$holder" ] || { kill "$holder"; wait "$holder" 2>/dev/null || true; holder=; }; }

work=$(mktemp -d)
moved=
cleanup() {
    release_port
    [ -z "$moved" ] || MIGRATOR_PGPORT=$moved "$script" stop
    rm -rf "$work" "/tmp/migrator-pg-$busy.log"
}
trap cleanup EXIT

hold_port listen

# Chosen explicitly: refused at once, nothing started.
started=$SECONDS
if MIGRATOR_PGPORT=$busy "$script" start > "$work/out" 2> "$work/err"; then
    fail "start on the taken port $busy succeeded"
    MIGRATOR_PGPORT=$busy "$script" stop
fi
grep -q "port $busy" "$work/err" || fail "the refusal does not name port $busy: $(cat "$work/err")"
[ $((SECONDS - started)) -le 5 ] || fail "the refusal took $((SECONDS - started)) s"
[ ! -e "/tmp/migrator-pg-$busy" ] || fail "a server folder was made for the taken port"

# The default: the next free port, named on the way.
if MIGRATOR_DEFAULT_PGPORT=$busy "$script" start > "$work/out" 2> "$work/err"; then
    moved=$(sed -n 's/.*PGPORT=\([0-9]*\).*/\1/p' "$work/out")
    # Only a port just above the taken one is this test's to stop.
    if [ -z "$moved" ] || [ "$moved" -le "$busy" ] || [ "$moved" -gt $((busy + 20)) ]; then
        fail "the server reports port '$moved', not one just above $busy"
        moved=
        exit 1
    fi
    grep -q "port $busy is in use by another program; the server takes port $moved" "$work/err" ||
        fail "the move is not announced: $(cat "$work/err")"
    port_in_use "$moved" || fail "nothing listens on port $moved"
    MIGRATOR_PGPORT=$moved "$script" stop
    moved=
else
    fail "start with a taken default port failed: $(cat "$work/err")"
fi
release_port

# Bound but not listening: only the server's own start finds the port taken;
# its log is kept past the stop that removes its folder.
hold_port bound
if MIGRATOR_PGPORT=$busy "$script" start > "$work/out" 2> "$work/err"; then
    fail "start on the bound port $busy succeeded"
fi
MIGRATOR_PGPORT=$busy "$script" stop
grep -q "/tmp/migrator-pg-$busy.log" "$work/err" || fail "the kept log is not named: $(cat "$work/err")"
grep -q "could not bind" "/tmp/migrator-pg-$busy.log" 2>/dev/null ||
    fail "the kept log does not say why: $(cat "/tmp/migrator-pg-$busy.log" 2>&1)"

[ "$failures" = 0 ] && echo "all busy-port checks passed"
exit "$failures"
