#!/usr/bin/env bash
# Signs Windows programs in place with an Authenticode signature (SHA-256), made by
# osslsigncode:
#   scripts/windows/sign.sh FILE...
# The certificate with its key is the PKCS#12 file QUVO_SIGN_PKCS12; its password, when it has
# one, QUVO_SIGN_PASSWORD, which reaches osslsigncode through a file only this user can read,
# never its command line. QUVO_SIGN_TIMESTAMP names a time-stamp server (RFC 3161), so that
# the signature outlives the certificate. A file is replaced only once it is signed whole.
set -euo pipefail
: "${QUVO_SIGN_PKCS12:?QUVO_SIGN_PKCS12 names no certificate}"
[ -r "$QUVO_SIGN_PKCS12" ] || { echo "cannot read the certificate $QUVO_SIGN_PKCS12" >&2; exit 1; }

password=$(mktemp)
trap 'rm -f "$password" "${signed:-}"' EXIT
chmod 600 "$password"
printf '%s' "${QUVO_SIGN_PASSWORD:-}" >"$password"
timestamp=()
[ -z "${QUVO_SIGN_TIMESTAMP:-}" ] || timestamp=(-ts "$QUVO_SIGN_TIMESTAMP")

for file in "$@"; do
    signed=$file.signing
    rm -f "$signed"
    osslsigncode sign -pkcs12 "$QUVO_SIGN_PKCS12" -readpass "$password" -n Quvo -h sha256 "${timestamp[@]}" \
        -in "$file" -out "$signed" >/dev/null
    mv "$signed" "$file"
done
