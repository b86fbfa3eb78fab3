#!/usr/bin/env bash
# Builds the Debian package as a packager does (cpack -G DEB in the build folder, here into a
# folder of its own) and checks its contents and its control fields.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$tmp" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; fail "cpack failed"; }
deb=$(find "$tmp" -maxdepth 1 -name 'pedestrian_*.deb')
[ -n "$deb" ] || fail "no package made"
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$tmp/contents"
for f in /usr/bin/pedestrian /usr/bin/pedestrian_en /usr/bin/pedestrian-calc /usr/lib/pedestrian/libpedwebengine.so \
    /usr/share/pedestrian/PFFflowlevel.ini /usr/share/pedestrian/PFFDenLOS.ini /usr/share/pedestrian/Orq.gif \
    /usr/share/pedestrian/orq_logo_s.gif /usr/share/pedestrian/fonts.conf \
    /usr/share/applications/pedestrian.desktop /usr/share/applications/pedestrian_en.desktop \
    /usr/share/mime/packages/pedestrian-project.xml /usr/share/man/man1/pedestrian-calc.1 \
    /usr/share/icons/hicolor/scalable/apps/pedestrian.svg /usr/share/icons/hicolor/16x16/apps/pedestrian.png \
    /usr/share/icons/hicolor/48x48/apps/pedestrian.png /usr/share/icons/hicolor/256x256/apps/pedestrian.png; do
    grep -qx "$f" "$tmp/contents" || fail "not in the package: $f"
done

[ "$(dpkg-deb -f "$deb" Package)" = pedestrian ] || fail "package name"
version=$(dpkg-deb -f "$deb" Version)
grep -q "project(pedestrian VERSION $version " "$(dirname "$0")/../../CMakeLists.txt" || fail "version $version is not the project's"
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libqt6webenginewidgets6 libstdc++6 qt6-qpa-plugins fonts-arphic-ukai; do
    echo "$depends" | grep -q "\b$d\b" || fail "Depends lacks $d: $depends"
done
# Every dependency names a real package (those of this machine, where the programs run).
for d in $(echo "$depends" | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/ //g'); do
    dpkg-query -W "$d" >/dev/null 2>&1 || apt-cache show "$d" >/dev/null 2>&1 || fail "unknown package in Depends: $d"
done
dpkg-deb -f "$deb" Description | grep -q "pedestrian" || fail "no description"
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, $(wc -l <"$tmp/contents") entries"
echo "Depends: $depends"
