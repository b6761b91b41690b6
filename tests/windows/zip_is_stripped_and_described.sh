#!/usr/bin/env bash
# What a Windows user expects of the zip, read from its files without running
# them: no program or library carries debugging sections, the offscreen
# platform only the tests use is not shipped, and every program carries its
# version information (what Explorer's Properties show) and its manifest.
# Each sound library in it comes with its licence, and none of them is GPL.
# The installer names Orvanelle and its version too.
set -euo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/orvanelle-zip-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

[ -f "$ORVANELLE_ZIP" ] || fail "no zip at $ORVANELLE_ZIP; scripts/windows.sh makes it"
unzip -q "$ORVANELLE_ZIP" -d "$work"
app=$(echo "$work"/Orvanelle-*-win64)

[ ! -e "$app/platforms/qoffscreen.dll" ] || fail "the zip carries the offscreen platform"

binaries=$(cd "$app" && find . -name '*.exe' -o -name '*.dll' | sort)
[ -n "$binaries" ] || fail "no programs in the zip"
unstripped=()
for binary in $binaries; do
  "$ORVANELLE_OBJDUMP" -h "$app/$binary" | grep -q ' \.debug' && unstripped+=("$binary")
done
[ ${#unstripped[@]} -eq 0 ] || fail "not stripped: ${unstripped[*]}"

for library in libmpg123 libsndfile libogg libvorbis libvorbisfile libFLAC libopus libportaudio libkissfft-float libSoundTouch; do
  dll=$(ls "$app/$library"*.dll 2>/dev/null | head -n 1)
  [ -n "$dll" ] || fail "the zip lacks $library"
  # A library, not an import library under a library's name.
  grep -q 'file format pei-x86-64' <<<"$("$ORVANELLE_OBJDUMP" -f "$dll")" || fail "$(basename "$dll") is no library"
done
grep -qw 'Pa_OpenStream' <<<"$("$ORVANELLE_OBJDUMP" -p "$app/libportaudio.dll")" || fail "PortAudio lacks Pa_OpenStream"
for licence in mpg123-LGPL libsndfile-LGPL libogg-BSD libvorbis-BSD libFLAC-BSD opus-BSD PortAudio-MIT; do
  ls "$app/licenses/$licence"*.txt >/dev/null 2>&1 || fail "the zip lacks the licence $licence"
done
gpl=$(cd "$app/licenses" && ls | grep -i gpl | grep -v -e LGPL -e '^Qt-GPL-3.0-only.txt$' || true)
[ -z "$gpl" ] || fail "the zip carries GPL terms beyond Qt's own choice of them: $gpl"

# version_info FILE: the file's version resource, as resource text.
version_info() { "$ORVANELLE_WINDRES" -i "$1" -O rc 2>/dev/null | sed -n '/VERSIONINFO/,$p'; }

quad=$(echo "$ORVANELLE_VERSION.0.0.0" | cut -d. -f1-4 | sed 's/\./, /g')
for program in orvanelle orvanelle-monitor orvanelle-check $(cd "$app" && ls orvanelle-editor.exe 2>/dev/null | sed 's/\.exe$//'); do
  exe=$app/$program.exe
  [ -f "$exe" ] || fail "$program.exe is not in the zip"
  info=$(version_info "$exe")
  for line in "FILEVERSION $quad" "PRODUCTVERSION $quad" 'VALUE "ProductName", "Orvanelle"' \
    "VALUE \"ProductVersion\", \"$ORVANELLE_VERSION\"" "VALUE \"FileVersion\", \"$ORVANELLE_VERSION\"" \
    "VALUE \"OriginalFilename\", \"$program.exe\""; do
    grep -qF "$line" <<<"$info" || fail "$program.exe: no $line in its version information:"$'\n'"$info"
  done
  grep -q 'VALUE "FileDescription", "Orvanelle [a-z]' <<<"$info" || fail "$program.exe has no description"

  # The manifest is the one resource held as plain text.
  manifest=$(strings -n 8 "$exe" | sed -n '/<assembly /,/<\/assembly>/p')
  for part in 'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' '>true</longPathAware>' \
    '>PerMonitorV2</dpiAwareness>' 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
    'requestedExecutionLevel level="asInvoker"'; do
    grep -qF "$part" <<<"$manifest" || fail "$program.exe: its manifest lacks $part:"$'\n'"$manifest"
  done
done

[ -f "$ORVANELLE_SETUP" ] || fail "no installer at $ORVANELLE_SETUP"
info=$(version_info "$ORVANELLE_SETUP")
for line in 'VALUE "ProductName", "Orvanelle"' "VALUE \"ProductVersion\", \"$ORVANELLE_VERSION\""; do
  grep -qF "$line" <<<"$info" || fail "the installer: no $line in its version information:"$'\n'"$info"
done
echo "$(wc -w <<<"$binaries") programs and libraries stripped, each program described"
