#!/usr/bin/env bash
# sign-windows.sh FILE: signs a Windows program or installer in place with
# the code-signing certificate ORVANELLE_SIGN_CERT names (a PKCS#12 .pfx
# file), whose password, if it has one, is in the file ORVANELLE_SIGN_PASSWORD_FILE.
# ORVANELLE_SIGN_TIMESTAMP names a time-stamping server, so the signature
# outlives the certificate. Run by windows.sh and, for the installer and its
# uninstaller, by makensis.
set -euo pipefail
file=$1
options=(-pkcs12 "$ORVANELLE_SIGN_CERT" -n Orvanelle -h sha256)
[ -n "${ORVANELLE_SIGN_PASSWORD_FILE:-}" ] && options+=(-readpass "$ORVANELLE_SIGN_PASSWORD_FILE")
[ -n "${ORVANELLE_SIGN_TIMESTAMP:-}" ] && options+=(-ts "$ORVANELLE_SIGN_TIMESTAMP")
osslsigncode sign "${options[@]}" -in "$file" -out "$file.signed" >/dev/null
mv "$file.signed" "$file"
