#!/usr/bin/env bash
# The signing of the Windows packages, with a certificate made for the test:
#   signing_tests.sh DESKTOP_BUILD SOURCE_DIR WORK_DIR
# scripts/windows/sign.sh signs a program so that osslsigncode verifies it against the
# certificate, and leaves it untouched when the password is wrong; the installer made with
# signing is signed, and so is the uninstaller it writes when it installs, here for the user
# alone (/CurrentUser), under Wine: the program under the user's own folder and the .qdn
# association under HKCU. Exit 77 (skipped) with the reason when a tool or the build is missing.
set -uo pipefail
desktop=$(realpath -m "$1") source_dir=$(realpath -m "$2") work=$(realpath -m "$3")
started=$SECONDS
here=$(cd "$(dirname "$0")" && pwd)

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }
for tool in osslsigncode makensis openssl wine Xvfb; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[ -f "$desktop/Quvo/quvo.exe" ] || skip "no Windows desktop build in $desktop (./dev windows)"
version=$(sed -n 's/^project(Quvo VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")

rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
export QUVO_SIGN_PKCS12=$work/signer.p12 QUVO_SIGN_PASSWORD="пароль лаборатории"
openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out signer.pem -days 2 -subj "/CN=Quvo test signer" \
    >/dev/null 2>&1 || fail "openssl could not make a certificate"
openssl pkcs12 -export -inkey key.pem -in signer.pem -out signer.p12 -passout env:QUVO_SIGN_PASSWORD \
    >/dev/null 2>&1 || fail "openssl could not make the PKCS#12 file"
verified() { osslsigncode verify -CAfile signer.pem -in "$1" >"$(basename "$1").verify" 2>&1; }

cp "$desktop/Quvo/quvo.exe" quvo.exe
verified quvo.exe && fail "an unsigned program passed verification"
QUVO_SIGN_PASSWORD=wrong "$source_dir/scripts/windows/sign.sh" quvo.exe >/dev/null 2>&1 \
    && fail "a wrong password signed"
cmp -s quvo.exe "$desktop/Quvo/quvo.exe" || fail "a failed signing changed the program"
[ -z "$(ls quvo.exe.* 2>/dev/null | grep -v verify)" ] || fail "a failed signing left a file behind"
"$source_dir/scripts/windows/sign.sh" quvo.exe || fail "sign.sh failed"
verified quvo.exe || { cat quvo.exe.verify; fail "the signed program does not verify"; }

# Packed as scripts/windows/package.sh packs with a certificate: the programs signed first.
cp -r "$desktop/Quvo" Quvo
"$source_dir/scripts/windows/sign.sh" Quvo/*.exe || fail "sign.sh failed on the programs"
makensis -V2 -DVERSION="$version" -DSOURCE="$work/Quvo" -DOUTFILE="$work/quvo-setup.exe" \
    -DSIGN="$source_dir/scripts/windows/sign.sh" -X"SetCompressor /FINAL zlib" "$source_dir/packaging/windows/quvo.nsi" \
    >makensis.log 2>&1 \
    || { cat makensis.log; fail "makensis with signing"; }
verified quvo-setup.exe || { cat quvo-setup.exe.verify; fail "the installer does not verify"; }

# Installed for this user alone, in a fresh prefix.
. "$here/wine_desktop_prefix.sh"
wine_run quvo-setup.exe /CurrentUser /S >/dev/null 2>&1 || fail "the per-user install failed"
installed="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Programs/Quvo"
[ -e "$installed/quvo.exe" ] || fail "not installed under the user's programs folder"
[ ! -e "$WINEPREFIX/drive_c/Program Files/Quvo" ] || fail "a per-user install went into Program Files"
wine_run reg query 'HKCU\Software\Classes\Quvo.Project\shell\open\command' 2>/dev/null | grep -q 'quvo.exe" "%1"' \
    || fail "the per-user .qdn association is not under HKCU"
for program in quvo.exe uninstall.exe; do
    verified "$installed/$program" || { cat "$program.verify"; fail "the installed $program does not verify"; }
done
echo "signed, verified and installed for the user in $((SECONDS - started)) s"
