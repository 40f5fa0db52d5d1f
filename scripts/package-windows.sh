#!/usr/bin/env bash
# Builds the Windows release (scripts/build-windows.sh, Release, no tests) and
# writes migrator-<version>-windows-x64.zip: the two programs, libpq.dll and the
# DLLs it loads, the README and the licence texts of what the zip ships.
# Prints the zip's path (the only line on stdout).
#
#   scripts/package-windows.sh                 into build-windows-package/
#   MIGRATOR_WINDOWS_PACKAGE_DIR=/tmp/w scripts/package-windows.sh
#   MIGRATOR_WINDOWS_BUILD=build-windows scripts/package-windows.sh
#                          the programs of that (optimised) build, stripped;
#                          the suite does so rather than building them twice
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
out=${MIGRATOR_WINDOWS_PACKAGE_DIR:-$root/build-windows-package}
# shellcheck source=windows-deps.sh
source "$here/windows-deps.sh"

mkdir -p "$out"
build=${MIGRATOR_WINDOWS_BUILD:-$out/build}
if [ -z "${MIGRATOR_WINDOWS_BUILD:-}" ]; then
    "$here/build-windows.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DMIGRATOR_TESTS=OFF \
        >"$out/build.log" 2>&1 || { cat "$out/build.log" >&2; echo "Windows build failed" >&2; exit 1; }
fi
version=$(sed -nE 's/^project\(migrator VERSION ([0-9.]+).*/\1/p' "$root/CMakeLists.txt")
name=migrator-$version-windows-x64
stage=$out/$name
rm -rf "$stage" "$out/$name.zip"
mkdir -p "$stage/licenses"
cp "$build/migrator.exe" "$build/migrator-check.exe" "$stage/"
x86_64-w64-mingw32-strip "$stage"/*.exe
dlls=$(windows_libpq_dir)
for dll in "${WINDOWS_LIBPQ_DLLS[@]}"; do cp "$dlls/$dll" "$stage/"; done
cp "$root/README.md" "$stage/README.md"
# What the zip ships beside the programs, and whose terms it comes under:
# libpq (PostgreSQL), OpenSSL (libssl, libcrypto), gettext's libintl with GNU
# libiconv (LGPL 2.1), MinGW-w64's winpthreads, and the packaging of the DLLs.
cp /usr/share/doc/libpq5/copyright "$stage/licenses/PostgreSQL-libpq.txt"
cp /usr/share/doc/libssl3/copyright "$stage/licenses/OpenSSL.txt"
cp /usr/share/common-licenses/Apache-2.0 "$stage/licenses/OpenSSL-Apache-2.0.txt"
cp /usr/share/doc/gettext-base/copyright "$stage/licenses/gettext-libintl.txt"
cp /usr/share/common-licenses/LGPL-2.1 "$stage/licenses/libintl-libiconv-LGPL-2.1.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licenses/mingw-w64-winpthreads.txt"
cp "$(dirname "$dlls")/LICENSE.md" "$stage/licenses/windows-libpq-packaging-MIT.txt"
(cd "$out" && zip -qr "$name.zip" "$name")
echo "$out/$name.zip"
