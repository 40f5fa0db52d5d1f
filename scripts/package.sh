#!/usr/bin/env bash
# Builds the release configuration and the Debian package of migrator and
# migrator-check, and prints the package's path (the only line on stdout).
#
#   scripts/package.sh                          into build-package/
#   MIGRATOR_PACKAGE_DIR=/tmp/pkg scripts/package.sh
#
# Debian's own hardening flags (dpkg-buildflags, all of them) go into the
# build, as for any package of the distribution.
set -euo pipefail
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
out=${MIGRATOR_PACKAGE_DIR:-$root/build-package}

# shellcheck source=deps.sh
source "$here/deps.sh"
ensure_dependencies >&2
ensure_packaging_dependencies >&2

mkdir -p "$out"
log=$out/package.log
{
    cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DMIGRATOR_TESTS=OFF \
        -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
        -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
    cmake --build "$out" -j"$(nproc)"
    rm -f "$out"/migrator_*.deb
    (cd "$out" && cpack -G DEB)
} >"$log" 2>&1 || { cat "$log" >&2; echo "package build failed (log: $log)" >&2; exit 1; }

package=$(ls "$out"/migrator_*.deb)
echo "$package"
