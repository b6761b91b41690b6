#!/usr/bin/env bash
# With a code-signing certificate named, as scripts/windows.sh is given one:
# a program signed in place by scripts/sign-windows.sh, and the installer
# and the uninstaller it writes, signed as makensis writes them, each verify
# against the certificate. A self-signed certificate made here stands in for
# a real one.
source "$(dirname "$0")/wine_support.sh"

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Orvanelle test signer" \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
echo "a password" >"$work/password"
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -passout "file:$work/password" \
  -out "$work/cert.pfx"
export ORVANELLE_SIGN_CERT=$work/cert.pfx ORVANELLE_SIGN_PASSWORD_FILE=$work/password
sign=$ORVANELLE_SOURCE_DIR/scripts/sign-windows.sh

# verify FILE: fails the test unless FILE carries a signature by the certificate.
verify() {
  osslsigncode verify -CAfile "$work/cert.pem" -in "$1" >"$work/verify" 2>&1 ||
    fail "$(basename "$1") is not signed: $(cat "$work/verify")"
}

"$sign" "$app/orvanelle.exe" || fail "sign-windows.sh could not sign orvanelle.exe"
verify "$app/orvanelle.exe"

version=$ORVANELLE_VERSION
: >"$work/uninstall-files.nsh"
makensis -V1 -DVERSION="$version" -DFILE_VERSION="$(echo "$version.0.0.0" | cut -d. -f1-4)" -DSOURCE="$app" \
  -DOUTFILE="$work/setup.exe" -DFILELIST="$work/uninstall-files.nsh" -DSIGN="$sign \"%1\"" \
  "$ORVANELLE_SOURCE_DIR/packaging/windows/orvanelle.nsi" || fail "makensis could not make a signed installer"
verify "$work/setup.exe"

wine "$work/setup.exe" /S '/D=C:\Orvanelle' || fail "the signed installer failed"
wineserver -w
verify "$WINEPREFIX/drive_c/Orvanelle/uninstall.exe"
echo "the program, the installer and the uninstaller are signed"
