#!/usr/bin/env bash
# Builds Qt 6.4.2 (qtbase and qtserialport, shared, Release) for 64-bit
# Windows with MinGW-w64, once, into a cache folder outside the checkout, and
# prints that Qt's prefix as its last line. Sourced by windows.sh.
#
# The cache folder is named after the Qt version, the compiler's version and a
# hash of the configure flags, so a changed flag or compiler builds afresh and
# an unchanged one is reused. ORVANELLE_CACHE moves the cache (default
# ~/.cache/orvanelle). The sources come from ORVANELLE_QT_SOURCES when it is
# set, and otherwise from `apt-get source`.
set -euo pipefail

QT_VERSION=6.4.2
QT_BASE_TARBALL=qt6-base_${QT_VERSION}+dfsg.orig.tar.xz
QT_SERIALPORT_TARBALL=qtserialport-everywhere-src-${QT_VERSION}.tar.xz
QT_BASE_SHA256=4f14b89a9463a540fd84a6718b8519a2297119b454ef547721015a9e9019ae9e
QT_SERIALPORT_SHA256=682626d3ae07074df0f707dab880f1eab1c133a04d5bed688a3ec63af305ae89

# What our programs do not use is left out; the rest is bundled so the
# Windows folder needs nothing installed. opengl off alone still leaves the
# dynamic-GL code in the windows plugin, and direct2d off breaks linking it.
QT_FEATURES=(
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF
  -DFEATURE_tabletevent=OFF
  -DFEATURE_direct2d=ON -DFEATURE_direct2d1_1=OFF
  -DFEATURE_testlib=ON
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
  -DBUILD_SHARED_LIBS=ON -DCMAKE_BUILD_TYPE=Release
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
)

qt_toolchain=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/cmake/mingw-w64-x86_64.cmake

qt_cache_key() {
  local compiler
  compiler=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)
  local flags_hash
  flags_hash=$(printf '%s\n' "${QT_FEATURES[@]}" | cat - "$qt_toolchain" | sha256sum | cut -c1-12)
  echo "qt-${QT_VERSION}-mingw-gcc${compiler}-${flags_hash}"
}

# qt_sources DIR: puts both tarballs in DIR, checked against their checksums.
qt_sources() {
  local dir=$1
  if [ -n "${ORVANELLE_QT_SOURCES:-}" ]; then
    cp "$ORVANELLE_QT_SOURCES/$QT_BASE_TARBALL" "$ORVANELLE_QT_SOURCES/$QT_SERIALPORT_TARBALL" "$dir/"
  else
    qt_sources_from_apt "$dir"
  fi
  (cd "$dir" && sha256sum --check --quiet <<EOF
$QT_BASE_SHA256  $QT_BASE_TARBALL
$QT_SERIALPORT_SHA256  $QT_SERIALPORT_TARBALL
EOF
  ) || { echo "qt-for-windows: the Qt sources do not match their checksums" >&2; return 1; }
}

# Debian's source packages, through an apt of our own: source lists made out
# of the machine's binary package lists, and indexes, all in a scratch folder
# that goes afterwards; nothing is written to /etc/apt or apt's own state.
# Whichever packaging revision Debian has of Qt $QT_VERSION will do: the
# tarballs inside are checked against their checksums.
qt_sources_from_apt() {
  local dir=$1 apt
  apt=$(mktemp -d)
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -e "$file" ] && sed 's/^Types:.*/Types: deb-src/' "$file"
    echo
  done >"$apt/sources.list.d/src.sources"
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | sed -n 's/^deb /deb-src /p' \
    >"$apt/sources.list" || true
  # Run as whoever runs this: apt's download user may not write the scratch folder.
  local options=(
    -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts="$apt/sources.list.d"
    -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User="$(id -un)"
  )
  apt-get "${options[@]}" -qq update
  (cd "$dir" && apt-get "${options[@]}" source --download-only qt6-base qt6-serialport)
  # Debian names the serial-port tarball after its package.
  if [ ! -e "$dir/$QT_SERIALPORT_TARBALL" ] && [ -e "$dir/qt6-serialport_${QT_VERSION}.orig.tar.xz" ]; then
    mv "$dir/qt6-serialport_${QT_VERSION}.orig.tar.xz" "$dir/$QT_SERIALPORT_TARBALL"
  fi
  rm -rf "$apt"
}

# qt_for_windows: prints the prefix of a Qt for Windows, building it if the
# cache has none.
qt_for_windows() {
  local cache=${ORVANELLE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvanelle}
  local prefix
  prefix=$cache/$(qt_cache_key)
  if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    return 0
  fi
  local work
  mkdir -p "$cache"
  work=$(mktemp -d "$cache/build.XXXXXX")
  local jobs
  jobs=$(nproc)
  {
    echo "Building Qt $QT_VERSION for Windows into $prefix (once; this takes a while)"
    qt_sources "$work"
    tar -C "$work" -xf "$work/$QT_BASE_TARBALL"
    tar -C "$work" -xf "$work/$QT_SERIALPORT_TARBALL"
    rm -rf "$prefix"
    cmake -S "$work/qtbase-everywhere-src-$QT_VERSION" -B "$work/qtbase-build" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$qt_toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
      -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
      "${QT_FEATURES[@]}"
    cmake --build "$work/qtbase-build" --parallel "$jobs"
    cmake --install "$work/qtbase-build"
    mkdir -p "$work/qtserialport-build"
    (cd "$work/qtserialport-build" &&
      "$prefix/bin/qt-configure-module" "$work/qtserialport-everywhere-src-$QT_VERSION")
    cmake --build "$work/qtserialport-build" --parallel "$jobs"
    cmake --install "$work/qtserialport-build"
    touch "$prefix/.complete"
  } >&2
  rm -rf "$work"
  echo "$prefix"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  qt_for_windows
fi
