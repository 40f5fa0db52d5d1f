#!/usr/bin/env bash
# A private, throwaway PostgreSQL 15 server for the tests, the demo and the
# benchmark. It never touches a server it did not start: its own data folder
# under /tmp, its own unix-socket folder, its own port (never 5432).
#
#   scripts/test-server.sh start   create the cluster (if needed), start it, create the
#                                  role, the schema templates and the three databases
#                                  (recordserver as the newer release ships it, with its
#                                  own rows; migrator_tpl_target_empty holds none)
#   scripts/test-server.sh reset   recreate lumencourtvault, recordserver and newlcv empty
#   scripts/test-server.sh stop    stop the server and remove its folder
#   scripts/test-server.sh env     print PGHOST/PGPORT for eval
#   scripts/test-server.sh admin SQL
#                                  run SQL as the server's superuser (for tests that
#                                  need what the login role may not do)
#
# MIGRATOR_PGPORT chooses the port; the folder follows from it. A port chosen
# so that is taken ends the start at once. Without it the server takes port
# 54329 (MIGRATOR_DEFAULT_PGPORT), or when that is taken the next free one,
# and says which. The server skips the disk flushes (fsync, synchronous_commit
# and full_page_writes off) unless MIGRATOR_PG_DURABLE=1 asks for PostgreSQL's
# durable defaults, as a site's server runs.
set -euo pipefail
# Only this script's own settings choose the server and the login.
unset PGUSER PGDATABASE PGPASSWORD PGSERVICE PGSERVICEFILE PGPASSFILE

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
# shellcheck source=ports.sh
source "$here/ports.sh"
use_port() {
    port=$1
    dir=/tmp/migrator-pg-$port
    data=$dir/data
    socket=$dir/socket
}
use_port "${MIGRATOR_PGPORT:-${MIGRATOR_DEFAULT_PGPORT:-54329}}"
pgbin=${MIGRATOR_PGBIN:-/usr/lib/postgresql/15/bin}
no_flush="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
[ "${MIGRATOR_PG_DURABLE:-0}" = 1 ] && no_flush=""
role=lumencourtvault
password=quorvelantismox

# As root, the server runs as the postgres user.
as_owner() {
    if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
owner_name() { if [ "$(id -u)" = 0 ]; then echo postgres; else id -un; fi; }

need_server() {
    if [ ! -x "$pgbin/initdb" ]; then
        if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
            echo "PostgreSQL 15 is missing; installing postgresql-15 ..." >&2
            apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq postgresql-15 >/dev/null
        else
            echo "PostgreSQL 15 server binaries not found in $pgbin: install the postgresql-15 package." >&2
            exit 1
        fi
    fi
}

# Superuser statements go through the socket with peer authentication.
admin_sql() { PGOPTIONS="-c client_min_messages=warning" as_owner "$pgbin/psql" -X -q -v ON_ERROR_STOP=1 -h "$socket" -p "$port" -U "$(owner_name)" -d postgres "$@"; }
# Schema files are loaded as the login role, so it owns every object.
role_sql() {
    PGOPTIONS="-c client_min_messages=warning" PGPASSWORD=$password "$pgbin/psql" -X -q -v ON_ERROR_STOP=1 -h "$socket" -p "$port" -U "$role" "$@"
}

create_named_databases() {
    for pair in lumencourtvault:migrator_tpl_source recordserver:migrator_tpl_target newlcv:migrator_tpl_client; do
        name=${pair%%:*}
        template=${pair#*:}
        # As the superuser: the login role may not end an autovacuum worker
        # busy in the database, and FORCE then fails instead of waiting.
        admin_sql -c "DROP DATABASE IF EXISTS \"$name\" WITH (FORCE);"
        role_sql -d postgres -c "CREATE DATABASE \"$name\" TEMPLATE \"$template\";"
    done
}

start() {
    need_server
    if [ -f "$data/postmaster.pid" ] && as_owner "$pgbin/pg_ctl" -D "$data" status >/dev/null 2>&1; then
        echo "server already running on port $port" >&2
    else
        if port_in_use "$port"; then
            if [ -n "${MIGRATOR_PGPORT:-}" ]; then
                echo "port $port (MIGRATOR_PGPORT) is in use by another program: no server started; choose another port" >&2
                exit 1
            fi
            local taken=$port next
            next=$(free_port $((port + 1))) || exit 1
            use_port "$next"
            echo "port $taken is in use by another program; the server takes port $port (stop it with MIGRATOR_PGPORT=$port $0 stop)" >&2
        fi
        rm -rf "$dir"
        mkdir -p "$data" "$socket"
        chmod 755 "$dir"
        [ "$(id -u)" = 0 ] && chown -R postgres: "$dir"
        as_owner "$pgbin/initdb" -D "$data" -U "$(owner_name)" -E UTF8 --locale=C.UTF-8 \
            --auth-local=peer --auth-host=reject >/dev/null
        cat > "$dir/hba.conf" <<HBA
local all $(owner_name) peer
local all $role scram-sha-256
host  all $role 127.0.0.1/32 scram-sha-256
HBA
        [ "$(id -u)" = 0 ] && chown postgres: "$dir/hba.conf"
        if ! as_owner "$pgbin/pg_ctl" -D "$data" -l "$dir/server.log" -w -t 60 start -o \
            "-p $port -k $socket -c listen_addresses=127.0.0.1 -c hba_file=$dir/hba.conf $no_flush -c password_encryption=scram-sha-256" >/dev/null; then
            # The folder goes with the next stop; the log must outlive it.
            cp "$dir/server.log" "$dir.log" 2>/dev/null || true
            echo "the server did not start on port $port; its log is kept in $dir.log:" >&2
            tail -n 5 "$dir.log" >&2 || true
            exit 1
        fi
    fi
    admin_sql <<SQL
DO \$\$ BEGIN
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '$role') THEN
    CREATE ROLE $role LOGIN CREATEDB PASSWORD '$password';
  END IF;
END \$\$;
SQL
    # Each template: its name, then the schema files loaded into it in order.
    for entry in "source source" "target target target_shipped" "client client" \
                 "target_empty target"; do
        read -r kind files <<< "$entry"
        tpl=migrator_tpl_$kind
        admin_sql -c "UPDATE pg_database SET datistemplate = false WHERE datname = '$tpl';" \
                  -c "DROP DATABASE IF EXISTS $tpl WITH (FORCE);" -c "CREATE DATABASE $tpl OWNER $role;"
        for file in $files; do
            role_sql -d "$tpl" -f - < "$root/db/$file.sql" >/dev/null
        done
        admin_sql -c "ALTER DATABASE $tpl IS_TEMPLATE true;"
    done
    create_named_databases
    echo "PGHOST=$socket PGPORT=$port"
}

stop() {
    if [ -d "$data" ]; then
        as_owner "$pgbin/pg_ctl" -D "$data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
}

case "${1:-}" in
    start) start ;;
    stop) stop ;;
    reset) create_named_databases ;;
    env) echo "export PGHOST=$socket PGPORT=$port" ;;
    admin) admin_sql -c "${2:?SQL to run}" ;;
    *) echo "usage: $0 start|stop|reset|env|admin SQL" >&2; exit 2 ;;
esac
