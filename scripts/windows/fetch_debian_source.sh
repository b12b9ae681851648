#!/usr/bin/env bash
# Fetches a Debian source package of this machine's distribution into a folder, unpacked
# with Debian's patches, and checks its upstream tarball against the SHA-256 given:
#   scripts/windows/fetch_debian_source.sh PACKAGE VERSION ORIG-SHA256 FOLDER
# Adds a deb-src entry of its own (/etc/apt/sources.list.d/quvo-deb-src.sources) when the
# machine has none. Prints the unpacked source folder.
set -euo pipefail
package=$1 version=$2 sha256=$3 folder=$4

sudo=()
[ "$(id -u)" = 0 ] || sudo=(sudo)
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    . /etc/os-release
    "${sudo[@]}" tee /etc/apt/sources.list.d/quvo-deb-src.sources >/dev/null <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME $VERSION_CODENAME-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    "${sudo[@]}" apt-get update -qq
fi

mkdir -p "$folder"
cd "$folder"
upstream=${version%-*}
upstream=${upstream#*:}
unpacked=$package-${upstream%+dfsg*}
if [ ! -f "$unpacked/.quvo-checked" ]; then
    rm -rf "$unpacked"
    apt-get source --download-only -qq "$package=$version" >/dev/null
    orig=$(ls "${package}_${upstream}".orig.tar.* | head -n 1)
    echo "$sha256  $orig" | sha256sum --check --quiet - >&2 || {
        echo "$orig: not the tarball expected (SHA-256 $sha256)" >&2
        exit 1
    }
    dpkg-source --no-check -x "${package}_${version}.dsc" "$unpacked" >"$unpacked.log" 2>&1
    touch "$unpacked/.quvo-checked"
fi
echo "$folder/$unpacked"
