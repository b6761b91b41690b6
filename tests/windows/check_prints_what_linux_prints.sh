#!/usr/bin/env bash
# orvanelle-check.exe from the zip prints, byte for byte, what the Linux
# build prints of good, refused and warned files, names and text outside
# ASCII included, and of the songs shows name (WAV and MP3, found or not,
# as long as the show or not), and ends with the same exit status.
source "$(dirname "$0")/wine_support.sh"

files=$work/files
mkdir -p "$files"
cp "$ORVANELLE_SOURCE_DIR"/examples/*.seq "$files/"
printf '# a stray letter\n@100\n1x0\n0\n0\n' >"$files/broken.seq"
printf ' @100\n1\n1\n1\n\n@3\n1\n1\n1\n' >"$files/warned.seq"
printf '@100\n1\n1\n1\n' >"$files/café.seq"
printf '@100\n1\n0\n1\n' >"$files/日本.seq"
printf '\xff\xfe@\x001\x00' >"$files/wide.seq"
# Saved as UTF-8, as Windows' own editors save it: quoted as UTF-8 on both.
printf '# Шоу: огни café\n@100\n1é0\n0\n0\n' >"$files/utf8.seq"
# A second of silence at 8 kHz as WAV, and as an MP3 of it, which is MPEG 2.5.
{
  printf 'RIFF\xa4\x3e\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x40\x1f\x00\x00\x80\x3e\x00\x00'
  printf '\x02\x00\x10\x00data\x80\x3e\x00\x00'
  head -c 16000 /dev/zero
} >"$files/second.wav"
mkdir -p "$files/songs"
lame --quiet -V 2 "$files/second.wav" "$files/songs/Glocken für 日本.mp3"
printf '# music: second.wav\n@1000\n1\n1\n1\n' >"$files/song.seq"
printf '# a show\n# music: songs/Glocken für 日本.mp3\n@400\n1\n1\n1\n' >"$files/mp3song.seq"
printf '# music: songs/none.ogg\n@100\n1\n1\n1\n' >"$files/nosong.seq"

runs=(
  "chase.seq" "--packets blink.seq" "broken.seq" "warned.seq" "café.seq" "日本.seq" "wide.seq" "utf8.seq" "missing.seq"
  "song.seq" "mp3song.seq" "nosong.seq"
  "chase.seq groups.seq marquee.seq broken.seq" "--bogus" ""
)
cd "$files"
for run in "${runs[@]}"; do
  read -r -a arguments <<<"$run"
  set +e
  LC_ALL=C.UTF-8 "$linux/orvanelle-check" "${arguments[@]}" >"$work/linux.out" 2>"$work/linux.err"
  linux_status=$?
  LC_ALL=C.UTF-8 wine "$app/orvanelle-check.exe" "${arguments[@]}" >"$work/windows.out" 2>"$work/windows.err"
  windows_status=$?
  set -e
  [ "$linux_status" = "$windows_status" ] || fail "'$run': exit status $windows_status on Windows, $linux_status on Linux"
  cmp -s "$work/linux.out" "$work/windows.out" || {
    diff "$work/linux.out" "$work/windows.out" | od -c | head -20 >&2
    fail "'$run': standard output differs"
  }
  cmp -s "$work/linux.err" "$work/windows.err" || {
    diff "$work/linux.err" "$work/windows.err" >&2
    fail "'$run': standard error differs"
  }
  [ -s "$work/linux.out" ] || [ -s "$work/linux.err" ] || fail "'$run' printed nothing at all"
done
# A Command Prompt hands a pattern over as typed; the program matches it
# itself, as the shell does on Linux, and one that matches nothing is named.
patterns=("*.seq" "c*.seq" "?arquee.seq" "nothing*.seq")
for pattern in "${patterns[@]}"; do
  set +e
  # shellcheck disable=SC2086 # the shell matches the pattern on Linux
  LC_ALL=C.UTF-8 "$linux/orvanelle-check" $pattern >"$work/linux.out" 2>"$work/linux.err"
  linux_status=$?
  LC_ALL=C.UTF-8 wine "$app/orvanelle-check.exe" "$pattern" >"$work/windows.out" 2>"$work/windows.err"
  windows_status=$?
  set -e
  [ "$linux_status" = "$windows_status" ] || fail "'$pattern': exit status $windows_status on Windows, $linux_status on Linux"
  cmp -s "$work/linux.out" "$work/windows.out" || {
    diff "$work/linux.out" "$work/windows.out" >&2
    fail "'$pattern': standard output differs"
  }
done
echo "orvanelle-check.exe printed what orvanelle-check prints for ${#runs[@]} runs and ${#patterns[@]} patterns"
