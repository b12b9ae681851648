#!/usr/bin/env bash
# Lays out the Windows desktop program as it is installed, then packs it twice: a portable
# zip and the NSIS installer, signed when a certificate is given.
#   scripts/windows/package.sh BUILD QT-PREFIX VERSION
# BUILD/bin holds quvo.exe, quvo-cli.exe and quvo-cli-draw.exe; the folder appears as
# BUILD/Quvo, the packages as BUILD/quvo-VERSION-windows-x64.zip and
# BUILD/quvo-setup-VERSION.exe. With QUVO_SIGN_PKCS12 (a .p12 file) set, the programs, the
# installer and its uninstaller are signed (scripts/windows/sign.sh says how).
set -euo pipefail
build=$(cd "$1" && pwd) qt=$2 version=$3
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)
folder=$build/Quvo
objdump=x86_64-w64-mingw32-objdump

rm -rf "$folder"
mkdir -p "$folder"/{platforms,styles,imageformats,translations,fonts,licenses,docs}
cp "$build"/bin/{quvo,quvo-cli,quvo-cli-draw}.exe "$folder/"
cp "$qt/plugins/platforms/qwindows.dll" "$folder/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$folder/styles/"
cp "$qt"/plugins/imageformats/{qico,qjpeg,qgif}.dll "$folder/imageformats/" 2>/dev/null || true
# Qt finds its plugins and translations beside the program.
printf '[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n' >"$folder/qt.conf"
cp /usr/share/qt6/translations/qtbase_ru.qm "$folder/translations/"
# The protocol's font, which Windows does not have.
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf "$folder/fonts/"

# The DLLs the programs and plugins import, and the ones those import, from Qt's prefix
# and the mingw runtime; Windows' own DLLs are left to Windows.
search=("$qt/bin" /usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)
while :; do
    added=0
    while read -r dll; do
        [ -e "$folder/$dll" ] && continue
        for place in "${search[@]}"; do
            if [ -e "$place/$dll" ]; then
                cp "$place/$dll" "$folder/"
                added=1
                break
            fi
        done
    done < <(find "$folder" -name '*.exe' -o -name '*.dll' | xargs -r "$objdump" -p | sed -n 's/^\s*DLL Name: //p' | sort -u)
    ((added)) || break
done

# What the lab gets to read: the README, the licences, where Qt's source is.
sed 's/$/\r/' "$project/README.md" >"$folder/README.txt"
cp "$project"/docs/*.png "$folder/docs/" 2>/dev/null || true
{
    printf 'Quvo %s\r\n\r\n' "$version"
    printf 'Qt 6.4.2 (the DLLs Qt6*.dll and the plugins in this folder) is used under the GNU\r\n'
    printf 'Lesser General Public License version 3 (LGPL-3.0-only.txt). It was built from\r\n'
    printf "Debian 12's source package qt6-base 6.4.2+dfsg-10 (apt-get source qt6-base=6.4.2+dfsg-10)\r\n"
    printf "with one change, scripts/windows/qt-directwrite-needs-direct2d.patch of Quvo's source.\r\n"
    printf 'You may replace those DLLs with your own build of Qt 6.4 of the same configuration.\r\n'
    printf '\r\nThe C++ runtime DLLs (libstdc++, libgcc, winpthreads) come with GCC under the GPL with\r\n'
    printf 'the GCC Runtime Library Exception; DejaVu Sans under its own free licence (DejaVu.txt).\r\n'
} >"$folder/licenses/LICENSE.txt"
for text in LGPL-3.0-only.txt GPL-3.0-only.txt; do
    found=$(find "${QUVO_CACHE:-$HOME/.cache/quvo}/src/qt6-base-6.4.2/LICENSES" -name "$text" 2>/dev/null | head -n 1)
    [ -n "$found" ] && sed 's/$/\r/' "$found" >"$folder/licenses/$text"
done
sed 's/$/\r/' /usr/share/doc/fonts-dejavu-core/copyright >"$folder/licenses/DejaVu.txt"

# Signed before they are packed, when a certificate is given (scripts/windows/sign.sh); the
# installer then signs itself and the uninstaller it carries as makensis writes them.
signing=()
if [ -n "${QUVO_SIGN_PKCS12:-}" ]; then
    "$here/sign.sh" "$folder"/*.exe
    signing=(-DSIGN="$here/sign.sh")
fi

zip_file=$build/quvo-$version-windows-x64.zip
rm -f "$zip_file"
(cd "$build" && zip -q -r "$(basename "$zip_file")" Quvo)
setup=$build/quvo-setup-$version.exe
makensis -V2 -DVERSION="$version" -DSOURCE="$folder" -DOUTFILE="$setup" "${signing[@]}" \
    "$project/packaging/windows/quvo.nsi"
echo "$zip_file"
echo "$setup"
