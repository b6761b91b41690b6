#!/usr/bin/env bash
# Builds the sound libraries for 64-bit Windows with MinGW-w64, once, into a
# cache folder outside the checkout, and prints their prefix as its last
# line. Sourced by windows.sh.
#
# mpg123 reads MP3; libsndfile reads WAV, FLAC, Ogg Vorbis and Ogg Opus
# through libogg, libvorbis, FLAC and Opus; PortAudio plays sound through
# WASAPI and, where that is missing, the older multimedia API (MME); the
# editor finds onsets through KissFFT and plays slower at the same pitch
# through SoundTouch. All are
# built shared, from Debian 12's sources with Debian's patches (their
# security fixes among them), and none under the GPL.
#
# The cache folder is named after the compiler's version and a hash of this
# script and the toolchain file, so any change to a version, a checksum or a
# flag builds afresh. ORVANELLE_CACHE moves the cache (default
# ~/.cache/orvanelle). The sources come from ORVANELLE_AUDIO_SOURCES when it
# is set (a folder holding the tarballs below), and otherwise from
# `apt-get source`.
set -euo pipefail

audio_script=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")
audio_toolchain=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/cmake/mingw-w64-x86_64.cmake

# Source package, upstream tarball, Debian's tarball, the folder the upstream one unpacks to.
AUDIO_PACKAGES=(
  "libogg libogg_1.3.5.orig.tar.xz libogg_1.3.5-3.debian.tar.xz libogg-1.3.5"
  "libvorbis libvorbis_1.3.7.orig.tar.gz libvorbis_1.3.7-1.debian.tar.xz libvorbis-1.3.7"
  "flac flac_1.4.2+ds.orig.tar.xz flac_1.4.2+ds-2.debian.tar.xz flac-1.4.2"
  "opus opus_1.3.1.orig.tar.gz opus_1.3.1-3.debian.tar.xz opus-1.3.1"
  "libsndfile libsndfile_1.2.0.orig.tar.gz libsndfile_1.2.0-1+deb12u1.debian.tar.xz libsndfile-1.2.0"
  "mpg123 mpg123_1.31.2.orig.tar.bz2 mpg123_1.31.2-1+deb12u1.debian.tar.xz mpg123-1.31.2"
  "portaudio19 portaudio19_19.6.0.orig.tar.gz portaudio19_19.6.0-1.2.debian.tar.xz portaudio"
  "kissfft kissfft_131.1.0.orig.tar.gz kissfft_131.1.0-4.1~deb12u1.debian.tar.xz kissfft-131.1.0"
  "soundtouch soundtouch_2.3.2+ds1.orig.tar.xz soundtouch_2.3.2+ds1-1.debian.tar.xz soundtouch"
)
AUDIO_SHA256S="\
c4d91be36fc8e54deae7575241e03f4211eb102afb3fc0775fbbc1b740016705  libogg_1.3.5.orig.tar.xz
980cc7c95d72d2a9c56cf9d602b8296c6551528890f28fee6769b801ea0e54f3  libogg_1.3.5-3.debian.tar.xz
0e982409a9c3fc82ee06e08205b1355e5c6aa4c36bca58146ef399621b0ce5ab  libvorbis_1.3.7.orig.tar.gz
c5c40944a3fc1cdd1ce019ef21f580ce5ed3b9f30e0cba7b3d859e8d9fea631f  libvorbis_1.3.7-1.debian.tar.xz
47274ac8fcb1f0e6caa91d29f943925d7a40c0a3f6357c3275773bdb1ee46638  flac_1.4.2+ds.orig.tar.xz
8e3132e8e4a6e459c5a360c8a7e85c2aa6e2a0612687ef124ff65bcae82e90d8  flac_1.4.2+ds-2.debian.tar.xz
65b58e1e25b2a114157014736a3d9dfeaad8d41be1c8179866f144a2fb44ff9d  opus_1.3.1.orig.tar.gz
f4a145f0d5b9140106396fc0b0c515b1c3abd59f2aa5fb62b36b69886aa411bc  opus_1.3.1-3.debian.tar.xz
62dc4e2bcd45f6f0e89cbc3522cc90eb174dca0eef0a0d19ead289833b390cd7  libsndfile_1.2.0.orig.tar.gz
77b8c1c5fc6d110f08535ccb76f65c284a441e544a0698e3dee65c5bda882eee  libsndfile_1.2.0-1+deb12u1.debian.tar.xz
b17f22905e31f43b6b401dfdf6a71ed11bb7d056f68db449d70b9f9ae839c7de  mpg123_1.31.2.orig.tar.bz2
9fc7eeeb4be67525fb7901022955b646832f095499612672ad7c24a1b3303599  mpg123_1.31.2-1+deb12u1.debian.tar.xz
f5a21d7dcd6ee84397446fa1fa1a0675bb2e8a4a6dceb4305a8404698d8d1513  portaudio19_19.6.0.orig.tar.gz
59a861b7c4395691c1935d56b323db5f2510c31d11d1fe44213fa1da4a759235  portaudio19_19.6.0-1.2.debian.tar.xz
76c1aac87ddb7258f34b08a13f0eebf9e53afa299857568346aa5c82bcafaf1a  kissfft_131.1.0.orig.tar.gz
bf7fe2596084b0a8b7e0486d9947cfd3216c4dac37924f266524ffae1de107e9  kissfft_131.1.0-4.1~deb12u1.debian.tar.xz
9f07b1583d798c3b1caa4a45941468992441688ce5c9164bed7121f12d3032a5  soundtouch_2.3.2+ds1.orig.tar.xz
d989779b958f03e5ce063884ec62a66a20c4a123c3f17bac934898733ddad1ed  soundtouch_2.3.2+ds1-1.debian.tar.xz
"

# The licence each library is shipped under, as it names the file: folder, file, name in the zip.
AUDIO_LICENSES=(
  "mpg123-1.31.2 COPYING mpg123-LGPL-2.1.txt"
  "libsndfile-1.2.0 COPYING libsndfile-LGPL-2.1.txt"
  "libogg-1.3.5 COPYING libogg-BSD.txt"
  "libvorbis-1.3.7 COPYING libvorbis-BSD.txt"
  "flac-1.4.2 COPYING.Xiph libFLAC-BSD.txt"
  "opus-1.3.1 COPYING opus-BSD.txt"
  "portaudio LICENSE.txt PortAudio-MIT.txt"
  "kissfft-131.1.0 LICENSES/BSD-3-Clause KissFFT-BSD.txt"
  "soundtouch COPYING.TXT SoundTouch-LGPL-2.1.txt"
)

audio_cache_key() {
  local compiler
  compiler=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)
  echo "audio-mingw-gcc${compiler}-$(cat "$audio_script" "$audio_toolchain" | sha256sum | cut -c1-12)"
}

# audio_sources DIR: puts every tarball in DIR, checked against its checksum.
audio_sources() {
  local dir=$1 entry
  if [ -n "${ORVANELLE_AUDIO_SOURCES:-}" ]; then
    for entry in "${AUDIO_PACKAGES[@]}"; do
      read -r _ upstream debian _ <<<"$entry"
      cp "$ORVANELLE_AUDIO_SOURCES/$upstream" "$ORVANELLE_AUDIO_SOURCES/$debian" "$dir/"
    done
  else
    audio_sources_from_apt "$dir"
  fi
  (cd "$dir" && sha256sum --check --quiet <<<"$AUDIO_SHA256S") || {
    echo "audio-for-windows: the sources above do not match their checksums; if Debian has a new revision," \
      "read its patches and pin its tarballs in scripts/audio-for-windows.sh" >&2
    return 1
  }
}

# As qt_sources_from_apt does: an apt of our own in a scratch folder. A
# package whose upstream signature Debian's mirror no longer has makes
# apt-get fail after it fetched the tarballs; the checksums decide.
audio_sources_from_apt() {
  local dir=$1 apt entry
  apt=$(mktemp -d)
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -e "$file" ] && sed 's/^Types:.*/Types: deb-src/' "$file"
    echo
  done >"$apt/sources.list.d/src.sources"
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | sed -n 's/^deb /deb-src /p' \
    >"$apt/sources.list" || true
  local options=(
    -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts="$apt/sources.list.d"
    -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User="$(id -un)"
  )
  apt-get "${options[@]}" -qq update
  for entry in "${AUDIO_PACKAGES[@]}"; do
    read -r package _ <<<"$entry"
    (cd "$dir" && apt-get "${options[@]}" -qq source --download-only "$package") ||
      echo "audio-for-windows: apt-get source $package fell short; its tarballs' checksums decide" >&2
  done
  rm -rf "$apt"
}

# audio_unpack DIR: every library unpacked in DIR with Debian's patches applied.
audio_unpack() {
  local dir=$1 entry package upstream debian folder patch
  for entry in "${AUDIO_PACKAGES[@]}"; do
    read -r package upstream debian folder <<<"$entry"
    tar -C "$dir" -xf "$dir/$upstream"
    tar -C "$dir/$folder" -xf "$dir/$debian"
    if [ -f "$dir/$folder/debian/patches/series" ]; then
      while read -r patch _; do
        case $patch in '' | '#'*) continue ;; esac
        patch -d "$dir/$folder" -p1 --quiet --forward <"$dir/$folder/debian/patches/$patch"
      done <"$dir/$folder/debian/patches/series"
    fi
  done
}

# audio_logged LOG COMMAND...: runs the command into LOG, and shows the log's end if it fails.
audio_logged() {
  local log=$1
  shift
  "$@" >>"$log" 2>&1 || {
    tail -n 40 "$log" >&2
    echo "audio-for-windows: $* failed; the whole log is $log" >&2
    return 1
  }
}

# audio_cmake PREFIX SOURCE BUILD [options...]: one library built with CMake and installed into PREFIX.
# The staging prefix is where a cross-build looks for what it was given besides the MinGW root.
audio_cmake() {
  local prefix=$1 source=$2 build=$3
  shift 3
  echo "  $(basename "$source")"
  audio_logged "$build.log" cmake -S "$source" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$audio_toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_STAGING_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=ON "$@"
  audio_logged "$build.log" cmake --build "$build" --parallel "$(nproc)"
  audio_logged "$build.log" cmake --install "$build"
}

# audio_configure PREFIX SOURCE [options...]: one library built by its configure script, shared.
audio_configure() {
  local prefix=$1 source=$2 host=x86_64-w64-mingw32
  shift 2
  echo "  $(basename "$source")"
  (
    cd "$source"
    audio_logged "$source.log" ./configure --host=$host --prefix="$prefix" --enable-shared --disable-static \
      CC=$host-gcc-posix CXX=$host-g++-posix "$@"
    audio_logged "$source.log" make -j"$(nproc)"
    audio_logged "$source.log" make install
  )
}

# audio_for_windows: prints the prefix of the sound libraries for Windows,
# building them if the cache has none.
audio_for_windows() {
  local cache=${ORVANELLE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvanelle}
  local prefix
  prefix=$cache/$(audio_cache_key)
  if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    return 0
  fi
  mkdir -p "$cache"
  local work
  work=$(mktemp -d "$cache/build.XXXXXX")
  {
    echo "Building the sound libraries for Windows into $prefix (once)"
    rm -rf "$prefix"
    audio_sources "$work"
    audio_unpack "$work"
    # MinGW's linker refuses a LIBRARY line that names no library, as libvorbis's export lists have;
    # libogg's names ogg.dll, which is not the file its build makes. Without them the file's own name stands.
    sed -i '/^LIBRARY/d' "$work"/libvorbis-1.3.7/win32/*.def "$work"/libogg-1.3.5/win32/ogg.def
    # PortAudio's CMake build leaves WASAPI out under MinGW, and its WASAPI code reads the
    # incomplete copies of the Windows SDK's headers it carries for an old MinGW: it is built with
    # WASAPI, from today's MinGW-w64 headers (by their lower-case names), the copies left only
    # for the kernel-streaming headers it still takes from there.
    sed -i 's/^    SET(PA_USE_WASAPI OFF)$/    SET(PA_USE_WASAPI ON)/' "$work/portaudio/CMakeLists.txt"
    (cd "$work/portaudio/src/hostapi/wasapi/mingw-include" && rm -f audioclient.h mmdeviceapi.h endpointvolume.h \
      functiondiscoverykeys.h devicetopology.h propkeydef.h propsys.h structuredquery.h rpcsal.h sal.h)
    sed -i -e '0,/^#if defined(_MSC_VER) && (_MSC_VER >= 1400)$/s//#if (defined(_MSC_VER) \&\& (_MSC_VER >= 1400)) || defined(__MINGW64_VERSION_MAJOR)/' \
      -e 's/<Avrt.h>/<avrt.h>/; s/<Audioclient.h>/<audioclient.h>/' \
      -e '0,/#include <functiondiscoverykeys.h>/s//#include <functiondiscoverykeys_devpkey.h>/' \
      "$work/portaudio/src/hostapi/wasapi/pa_win_wasapi.c"
    audio_cmake "$prefix" "$work/libogg-1.3.5" "$work/ogg-build" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
    audio_cmake "$prefix" "$work/libvorbis-1.3.7" "$work/vorbis-build"
    # The stack protector would need a runtime library of its own beside the DLLs.
    audio_cmake "$prefix" "$work/flac-1.4.2" "$work/flac-build" -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
      -DBUILD_DOCS=OFF -DBUILD_CXXLIBS=OFF -DINSTALL_MANPAGES=OFF -DWITH_OGG=ON -DWITH_STACK_PROTECTOR=OFF
    # Opus's release tarball lacks a file its CMake build includes; its configure is whole. The
    # checked string functions that its configure turns on would need a runtime library of their own.
    audio_configure "$prefix" "$work/opus-1.3.1" --disable-doc --disable-extra-programs --disable-stack-protector \
      CPPFLAGS=-D_FORTIFY_SOURCE=0
    # libsndfile's own MP3 reading stays out: mpg123 reads MP3, and no LAME is shipped.
    audio_cmake "$prefix" "$work/libsndfile-1.2.0" "$work/sndfile-build" -DBUILD_PROGRAMS=OFF \
      -DBUILD_EXAMPLES=OFF -DENABLE_CPACK=OFF -DENABLE_MPEG=OFF -DENABLE_EXTERNAL_LIBS=ON \
      -DENABLE_COMPATIBLE_LIBSNDFILE_NAME=ON -DINSTALL_MANPAGES=OFF
    # The library alone: no player and none of its output modules.
    audio_cmake "$prefix" "$work/mpg123-1.31.2/ports/cmake" "$work/mpg123-build" -DBUILD_PROGRAMS=OFF \
      -DBUILD_LIBOUT123=OFF -DNETWORK=OFF
    # WASAPI, and MME where WASAPI is missing; no DirectSound, kernel streaming or ASIO.
    audio_cmake "$prefix" "$work/portaudio" "$work/portaudio-build" -DPA_USE_DS=OFF -DPA_USE_WDMKS=OFF \
      -DPA_USE_WDMKS_DEVICE_INFO=OFF -DPA_USE_ASIO=OFF
    # It installs its library beside the import library; the programs load it beside them.
    mv "$prefix/lib/libportaudio.dll" "$prefix/bin/"
    # The FFT of the editor's onsets, in floats, the library alone. A cross-build of it names no
    # install folders of its own (it reads them from GNUInstallDirs only on Linux): they are given.
    audio_cmake "$prefix" "$work/kissfft-131.1.0" "$work/kissfft-build" -DKISSFFT_DATATYPE=float \
      -DKISSFFT_TEST=OFF -DKISSFFT_TOOLS=OFF -DKISSFFT_PKGCONFIG=OFF \
      -DCMAKE_INSTALL_INCLUDEDIR=include -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_BINDIR=bin
    # The editor's time-stretch, the library alone (no command-line program, no C wrapper).
    audio_cmake "$prefix" "$work/soundtouch" "$work/soundtouch-build" -DSOUNDSTRETCH=OFF -DSOUNDTOUCH_DLL=OFF \
      -DOPENMP=OFF
    # mpg123's build adds a library of its own helpers that nothing here uses.
    rm -f "$prefix"/bin/libsyn123.dll "$prefix"/lib/libsyn123.dll.a "$prefix"/include/syn123.h
    for entry in "${AUDIO_LICENSES[@]}"; do
      read -r folder file name <<<"$entry"
      mkdir -p "$prefix/licenses"
      cp "$work/$folder/$file" "$prefix/licenses/$name"
    done
    touch "$prefix/.complete"
  } >&2
  rm -rf "$work"
  echo "$prefix"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  audio_for_windows
fi
