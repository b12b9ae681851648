#!/usr/bin/env bash
# Builds Qt for Windows x86-64 (mingw-w64) from Debian's own source packages, once, into a
# prefix outside the work tree:
#   scripts/windows/build_qt.sh PREFIX
# qtbase with the project's one source fix, as shared libraries (the DLLs go beside
# quvo.exe, where a user can replace them, as the LGPLv3 asks). Only what the program uses
# is built: Core, Gui, Widgets, PrintSupport and Test, the windows platform plugin, the
# vista style and the image formats of Qt's own tree. Qt Svg is not among them: Debian's
# qt6-svg source cannot be fetched from the mirror these machines use, so the Windows build
# leaves the SVG export of a chart out. The prefix appears only
# when everything was built; a failed build leaves no half prefix behind.
set -euo pipefail
prefix=$1
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)
sources=${QUVO_CACHE:-$HOME/.cache/quvo}/src
jobs=$(nproc)

# The upstream tarballs as Debian 12 ships them, checked before anything is built.
qtbase=$("$here/fetch_debian_source.sh" qt6-base 6.4.2+dfsg-10 \
    4f14b89a9463a540fd84a6718b8519a2297119b454ef547721015a9e9019ae9e "$sources")

# The fix, on the files it has not been applied to yet; then it must be there whole.
patch -p1 -N -s -r - -d "$qtbase" <"$here/qt-directwrite-needs-direct2d.patch" >/dev/null 2>&1 || true
patch -p1 -R --dry-run -s -d "$qtbase" <"$here/qt-directwrite-needs-direct2d.patch" >/dev/null 2>&1 \
    || { echo "$here/qt-directwrite-needs-direct2d.patch does not apply to $qtbase" >&2; exit 1; }

# A build folder left by a failed attempt is built on: only what changed is compiled again.
staging=$prefix.partial
rm -rf "$staging"

# The host's Qt 6.4.2 tools (moc, rcc, uic) do the build's code generation.
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$staging"
        -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF)
started=$SECONDS
cmake -S "$qtbase" -B "$sources/build-qtbase" "${common[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$project/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_EXE_LINKER_FLAGS="-static-libgcc -static-libstdc++" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
    -DFEATURE_pkg_config=OFF -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_xml=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_opengl_dynamic=OFF \
    -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_androiddeployqt=OFF -DFEATURE_qmake=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_doubleconversion=OFF >"$sources/qtbase-configure.log"
cmake --build "$sources/build-qtbase" -j"$jobs" >"$sources/qtbase-build.log"
cmake --install "$sources/build-qtbase" >/dev/null

rm -rf "$sources/build-qtbase"
mv "$staging" "$prefix"
echo "Qt for Windows built in $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s: $prefix"
