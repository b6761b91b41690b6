#!/usr/bin/env bash
# Builds Orvanelle for 64-bit Windows on Debian 12 and tests it under Wine.
#
# Installs what is missing (through sudo when you are not root), builds Qt
# for Windows once into a cache outside the checkout (scripts/qt-for-windows.sh;
# ORVANELLE_QT_SOURCES names a folder holding Qt's source tarballs), and the
# sound libraries beside it (scripts/audio-for-windows.sh), cross-builds
# the programs into build-windows/, and leaves there:
#   Orvanelle-<version>-win64.zip    a folder that runs from anywhere
#   Orvanelle-<version>-setup.exe    the installer (/S installs silently)
# then runs the Windows tests: the unit tests under Wine, and the tests that
# drive the zip's programs under Wine from the Linux side.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
source scripts/qt-for-windows.sh
source scripts/audio-for-windows.sh

WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix wine wine64 qt6-base-dev-tools nsis xvfb xdotool
  ninja-build zip unzip googletest osslsigncode openssl patch lame
)
install_missing "${ORVANELLE_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"

version=$(sed -n 's/^project(Orvanelle VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
out=build-windows
mkdir -p "$out"
qt=$(qt_for_windows | tail -n 1)
audio=$(audio_for_windows | tail -n 1)

echo "== Licence texts of what the Windows folder carries"
licenses=$PWD/$out/third-party-licenses
if [ ! -f "$licenses/Qt-LGPL-3.0-only.txt" ]; then
  rm -rf "$licenses"
  mkdir -p "$licenses"
  sources=$(mktemp -d)
  qt_sources "$sources"
  tar -C "$sources" -xf "$sources/$QT_BASE_TARBALL" \
    "qtbase-everywhere-src-$QT_VERSION/LICENSES/LGPL-3.0-only.txt" \
    "qtbase-everywhere-src-$QT_VERSION/LICENSES/GPL-3.0-only.txt"
  cp "$sources/qtbase-everywhere-src-$QT_VERSION/LICENSES/LGPL-3.0-only.txt" "$licenses/Qt-LGPL-3.0-only.txt"
  cp "$sources/qtbase-everywhere-src-$QT_VERSION/LICENSES/GPL-3.0-only.txt" "$licenses/Qt-GPL-3.0-only.txt"
  rm -rf "$sources"
  # The compiler's runtime (with the GCC runtime library exception) and the
  # threads library, as Debian ships their terms.
  cp /usr/share/doc/gcc-mingw-w64-base/copyright "$licenses/GCC-runtime.txt"
  cp /usr/share/doc/mingw-w64-common/copyright "$licenses/MinGW-w64-runtime.txt"
fi
# The sound libraries' own, as their build left them.
cp "$audio"/licenses/*.txt "$licenses/"

echo "== The Linux programs the Windows ones are compared with"
[ -f build/CMakeCache.txt ] || configure_and_build build -DORVANELLE_BUILD_TESTS=OFF -DORVANELLE_BUILD_BENCH=OFF
cmake --build build --parallel "$(nproc)" --target orvanelle-check orvanelle-monitor
# With its tests, the Linux side of the song played under Wine.
if grep -q '^ORVANELLE_BUILD_TESTS:BOOL=ON' build/CMakeCache.txt; then
  cmake --build build --parallel "$(nproc)" --target song_rig
fi

echo "== Windows build"
cmake -S . -B "$out" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$qt" -DORVANELLE_AUDIO_PREFIX="$audio" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DORVANELLE_BUILD_TESTS=ON -DORVANELLE_BUILD_BENCH=ON \
  -DORVANELLE_THIRD_PARTY_LICENSES="$licenses" -DORVANELLE_LINUX_BUILD="$PWD/build" >/dev/null
cmake --build "$out" --parallel "$(nproc)"

echo "== The zip and the installer"
name=Orvanelle-$version-win64
rm -rf "${out:?}/$name" "$out/$name.zip"
cmake --install "$out" --prefix "$out/$name" --strip >/dev/null
# Signed with the certificate in ORVANELLE_SIGN_CERT, if one is named: the
# programs here, the installer and its uninstaller as makensis writes them.
sign=()
if [ -n "${ORVANELLE_SIGN_CERT:-}" ]; then
  echo "Signing the programs and the installer with $ORVANELLE_SIGN_CERT"
  for program in "$out/$name"/*.exe; do
    scripts/sign-windows.sh "$program"
  done
  sign=(-DSIGN="$PWD/scripts/sign-windows.sh \"%1\"")
else
  echo "Not signing: ORVANELLE_SIGN_CERT names no code-signing certificate (see README, On Windows)"
fi
(cd "$out" && zip -qr "$name.zip" "$name")
# The uninstaller removes what the installer put there, and nothing else.
filelist=$PWD/$out/uninstall-files.nsh
(
  cd "$out/$name"
  find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
  find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|'
) >"$filelist"
# Windows numbers a file's version in four parts.
file_version=$(echo "$version.0.0.0" | cut -d. -f1-4)
makensis -V2 -DVERSION="$version" -DFILE_VERSION="$file_version" -DSOURCE="$PWD/$out/$name" \
  -DOUTFILE="$PWD/$out/Orvanelle-$version-setup.exe" -DFILELIST="$filelist" "${sign[@]}" packaging/windows/orvanelle.nsi
ls -l "$out/$name.zip" "$out/Orvanelle-$version-setup.exe"

echo "== Windows tests, under Wine"
# The unit tests share the build's own Wine prefix: it is made once, before
# they start side by side.
WINEPREFIX=$PWD/$out/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
WINEPREFIX=$PWD/$out/wine-prefix wineserver -w
ctest --test-dir "$out" --output-on-failure --no-tests=error --parallel "$(nproc)"
