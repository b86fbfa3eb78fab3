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
dpkg-deb -c "$deb" >"$tmp/listing"
awk '{ print $6 }' "$tmp/listing" | sed 's|^\./|/|' >"$tmp/contents"
for f in /usr/bin/pedestrian /usr/bin/pedestrian_en /usr/bin/pedestrian-calc /usr/lib/pedestrian/libpedwebengine.so \
    /usr/share/pedestrian/PFFflowlevel.ini /usr/share/pedestrian/PFFDenLOS.ini /usr/share/pedestrian/Orq.gif \
    /usr/share/pedestrian/orq_logo_s.gif /usr/share/pedestrian/fonts.conf \
    /usr/share/pedestrian/pedestrian-zh.qch /usr/share/pedestrian/pedestrian-en.qch \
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
for d in libqt6widgets6 libqt6webenginewidgets6 libstdc++6 qt6-qpa-plugins libqt6sql6-sqlite fonts-arphic-ukai; do
    grep -q "\b$d\b" <<<"$depends" || fail "Depends lacks $d: $depends"
done
# Every dependency (the first of alternatives) names a package installed on this machine, where
# the programs run.
for d in $(tr ',' '\n' <<<"$depends" | sed -E 's/\|.*//; s/\(.*\)//; s/ //g'); do
    dpkg-query -W "$d" >/dev/null 2>&1 || fail "Depends names a package that is not installed here: $d"
done
description=$(dpkg-deb -f "$deb" Description)
[[ "$description" == *"pedestrian facilities"* ]] || fail "no description: $description"
# The packaged (stripped) programs work from the unpacked tree as from /usr.
dpkg-deb -x "$deb" "$tmp/root"
mkdir -p "$tmp/elsewhere"
cp "$(dirname "$0")/../fixtures/pff/operational_edited.PFF" "$tmp/elsewhere/site.PFF"
out=$(cd "$tmp/elsewhere" && "$tmp/root/usr/bin/pedestrian-calc" --format csv site.PFF) || fail "packaged pedestrian-calc failed"
tr -d "\r" <<<"$out" | grep -q '^site.PFF,operational,.*,D,$' || fail "packaged pedestrian-calc: $out"
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, $(wc -l <"$tmp/contents") entries"
echo "Depends: $depends"
