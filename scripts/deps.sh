# Sourced by the project's scripts: makes sure the build tools, libpq, GoogleTest,
# python3 and the PostgreSQL 15 server are present, installing the Debian packages when
# running as root, or saying which to install otherwise.
ensure_dependencies() {
    local missing=()
    command -v cmake >/dev/null || missing+=(cmake)
    command -v g++ >/dev/null || missing+=(g++)
    command -v make >/dev/null || missing+=(make)
    [ -f /usr/include/postgresql/libpq-fe.h ] || missing+=(libpq-dev)
    [ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
    [ -x /usr/lib/postgresql/15/bin/initdb ] || missing+=(postgresql-15)
    command -v psql >/dev/null || missing+=(postgresql-client-15)
    # The installation generator used by the demo, the benchmark and the tests.
    command -v python3 >/dev/null || missing+=(python3)
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
        echo "Installing: ${missing[*]}" >&2
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
    else
        echo "Missing packages: ${missing[*]} (install them with apt-get as root)" >&2
        return 1
    fi
}
