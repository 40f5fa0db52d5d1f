# Ports for the scripts' private servers: whether one is taken, and the first
# free one from a default on, so that a port some other program holds does not
# stop the tests, the demo or the benchmark. Sourced by test-server.sh,
# test.sh, demo.sh and bench/run.sh.

# True when something accepts connections on 127.0.0.1:<port>.
port_in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# In use, or a private server folder of that port exists (a server of another
# run, still starting or left behind).
port_taken() {
    [ -e "/tmp/migrator-pg-$1" ] || port_in_use "$1"
}

# Prints the first port from <start> on whose port is free, together with the
# ports at each further <offset> from it (servers a test suite derives from
# its own port). Tries 100 ports.
free_port() {
    local start=$1 port offset
    shift
    for ((port = start; port < start + 100; port++)); do
        port_taken "$port" && continue
        for offset in "$@"; do
            port_taken $((port + offset)) && continue 2
        done
        echo "$port"
        return 0
    done
    echo "no free port between $start and $((start + 99))" >&2
    return 1
}
