#!/usr/bin/env bash
# Installs what Orvanelle needs, if it is missing, and configures a build
# folder. Sourced by run.sh, which needs only what builds and runs the
# programs, and test.sh, which adds the test tools.
set -euo pipefail

# Building the three programs and running them.
ORVANELLE_PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-serialport-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core
  libmpg123-dev libsndfile1-dev libvorbis-dev libpulse-dev
  libkissfft-dev libsoundtouch-dev
)
# The tests, the benchmarks, the fuzzer and the package checks on top (socat
# joins two pseudo-terminals, as a virtual null-modem does; lame, flac and
# oggenc make the songs the decoder's tests read; the benchmarks of what a
# window does run on an X server of their own; pulseaudio plays the
# player's songs on a null sink of the tests' own, which parec records;
# PortAudio and Qt Multimedia are set beside the player's output in
# bench_song_clock).
ORVANELLE_TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev socat
  desktop-file-utils dpkg-dev file lintian lame flac vorbis-tools xvfb
  pulseaudio pulseaudio-utils libasound2-plugins portaudio19-dev qt6-multimedia-dev
)

install_missing() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

# configure_and_build DIR [cmake options...]
configure_and_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$dir" --parallel "$(nproc)"
}
