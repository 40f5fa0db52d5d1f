# Sourced by the project's scripts: makes sure the build tools, libpq, GoogleTest,
# python3 and the PostgreSQL 15 server are present, installing the Debian packages when
# running as root, or saying which to install otherwise.

# Installs the named Debian packages as root, or names them and fails otherwise.
install_missing() {
    [ $# -eq 0 ] && return 0
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
        echo "Installing: $*" >&2
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" >/dev/null
    else
        echo "Missing packages: $* (install them with apt-get as root)" >&2
        return 1
    fi
}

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
    # The format check among the unit tests, and clang-tidy after the suite.
    command -v clang-format >/dev/null || missing+=(clang-format)
    command -v run-clang-tidy >/dev/null || command -v run-clang-tidy-14 >/dev/null ||
        missing+=(clang-tidy)
    install_missing "${missing[@]}"
}

# What building and checking the Debian package needs beyond the build tools:
# dpkg-shlibdeps (dpkg-dev) and file for the dependencies CPack computes, and
# lintian for the package check.
ensure_packaging_dependencies() {
    local missing=()
    command -v dpkg-shlibdeps >/dev/null || missing+=(dpkg-dev)
    command -v file >/dev/null || missing+=(file)
    command -v gzip >/dev/null || missing+=(gzip)
    command -v lintian >/dev/null || missing+=(lintian)
    install_missing "${missing[@]}"
}
