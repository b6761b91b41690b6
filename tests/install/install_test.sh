#!/usr/bin/env bash
# Installs the build into a scratch prefix and packs it as a .deb, then checks
# what a desktop and a package manager see: the programs, their menu entries,
# the icon, the examples, the manual pages, and the Qt serial-port library
# among the package's dependencies; and that Debian's own package checker
# finds nothing wrong with the package. The installed programs are run from
# the prefix.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/orvanelle bin/orvanelle-monitor bin/orvanelle-check bin/orvanelle-editor \
    share/applications/orvanelle.desktop share/applications/orvanelle-monitor.desktop \
    share/applications/orvanelle-editor.desktop share/man/man1/orvanelle-editor.1.gz \
    share/icons/hicolor/scalable/apps/orvanelle.svg share/icons/hicolor/48x48/apps/orvanelle.png \
    share/icons/hicolor/256x256/apps/orvanelle.png share/man/man1/orvanelle.1.gz \
    share/man/man1/orvanelle-monitor.1.gz share/man/man1/orvanelle-check.1.gz \
    share/doc/orvanelle/copyright share/doc/orvanelle/changelog.gz; do
  [ -e "$prefix/$file" ] || fail "$file is not installed"
done
desktop-file-validate "$prefix"/share/applications/*.desktop || fail "a desktop entry does not validate"
for entry in "$prefix"/share/applications/*.desktop; do
  program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  [ -x "$prefix/bin/$program" ] || fail "$entry starts $program, which is not installed"
done

examples=("$prefix"/share/orvanelle/examples/*.seq)
[ ${#examples[@]} -ge 3 ] || fail "the examples are not installed"
"$prefix/bin/orvanelle-check" "${examples[@]}" || fail "an installed example does not load"

# The installed monitor names its terminal on its first line.
exec {dump}< <(exec "$prefix/bin/orvanelle-monitor" --dump)
monitor=$!
read -r -t 10 -u "$dump" port || fail "the installed monitor printed no terminal"
[ -c "$port" ] || fail "the monitor's terminal $port is not a device"
kill "$monitor"

(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" >/dev/null) || fail "cpack could not make a .deb"
debs=("$scratch"/orvanelle_*.deb)
[ -f "${debs[0]}" ] || fail "no orvanelle_*.deb was made"
depends=$(dpkg-deb -f "${debs[0]}" Depends)
echo "Depends: $depends"
grep -q 'libqt6serialport6' <<<"$depends" || fail "the package does not depend on the Qt serial-port library"
grep -q 'qt6-qpa-plugins' <<<"$depends" || fail "the package does not depend on Qt's window system plugins"
contents=$(dpkg-deb -c "${debs[0]}")
for file in ./usr/bin/orvanelle ./usr/bin/orvanelle-monitor ./usr/bin/orvanelle-editor \
    ./usr/share/applications/orvanelle.desktop ./usr/share/applications/orvanelle-editor.desktop \
    ./usr/share/orvanelle/examples/chase.seq; do
  grep -q " $file\$" <<<"$contents" || fail "the package does not hold $file"
done
# Errors and warnings both count: a package Debian's checker warns about is
# one a Debian user would be warned about. So does a program built without
# Debian's hardening, which it only mentions.
findings=$(lintian --fail-on none --display-info "${debs[0]}" 2>&1 | grep -E '^[EW]: |^I: .* hardening-' || true)
[ -z "$findings" ] || fail "lintian finds fault with the package:"$'\n'"$findings"

# The demo needs none of the test tools.
source "$(dirname "$0")/../../scripts/setup.sh"
for tool in libgtest-dev libgmock-dev libbenchmark-dev clang lintian; do
  for package in "${ORVANELLE_PACKAGES[@]}"; do
    [ "$package" != "$tool" ] || fail "run.sh installs $tool, which only the tests need"
  done
done
echo "installed and packed: ${debs[0]##*/}"
