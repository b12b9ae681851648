#!/usr/bin/env bash
# Makes SQLite's amalgamation (sqlite3.c and sqlite3.h) for the Windows build from Debian's
# own sqlite3 source package of this distribution, with Debian's patches, once, into a
# folder outside the work tree:
#   scripts/windows/build_sqlite.sh PREFIX
# mingw-w64 has no SQLite package: the Windows build compiles these two files into the
# run archive (-DQUVO_SQLITE_AMALGAMATION=PREFIX). The tree's own build generates them
# (it needs tclsh, Debian's tcl). PREFIX appears only when both files were made; a failed
# run leaves no half folder behind. Prints PREFIX.
set -euo pipefail
prefix=$1
here=$(cd "$(dirname "$0")" && pwd)
sources=${QUVO_CACHE:-$HOME/.cache/quvo}/src
jobs=$(nproc)
version=3.40.1

if [ -f "$prefix/sqlite3.c" ] && [ -f "$prefix/sqlite3.h" ]; then
    echo "$prefix"
    exit 0
fi
command -v tclsh >/dev/null || { echo "build_sqlite.sh: tclsh is missing (apt-get install tcl)" >&2; exit 1; }

# The upstream tarball as Debian 12 ships it, checked before anything is built.
tree=$("$here/fetch_debian_source.sh" sqlite3 $version-2+deb12u2 \
    aaa776260ab4dc976db34aa7891819484c8676b5b2783123ebc6301e2ca5d655 "$sources")

# Outside the source tree, which stays as unpacked for the next run.
build=$sources/build-sqlite3
staging=$prefix.partial
rm -rf "$build" "$staging"
mkdir -p "$build" "$staging"
(cd "$build" && "$tree/configure" --disable-tcl --disable-readline >"$sources/sqlite3-configure.log" 2>&1 \
    && make -j"$jobs" sqlite3.c >"$sources/sqlite3-build.log" 2>&1) || {
    echo "build_sqlite.sh: generating the amalgamation failed; see $sources/sqlite3-*.log" >&2
    exit 1
}
grep -q "^#define SQLITE_VERSION  *\"$version\"" "$build/sqlite3.h" || {
    echo "build_sqlite.sh: $build/sqlite3.h is not SQLite $version" >&2
    exit 1
}
cp "$build/sqlite3.c" "$build/sqlite3.h" "$staging/"
rm -rf "$build" "$prefix"
mv "$staging" "$prefix"
echo "$prefix"
