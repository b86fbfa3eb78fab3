#!/usr/bin/env bash
# Builds the Debian package as a packager does (cpack -G DEB in the build folder, here into a
# folder of its own) and checks its contents, its control fields and its maintainer scripts.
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
    /usr/lib/pedestrian/libpedhelp.so \
    /usr/share/pedestrian/PFFflowlevel.ini /usr/share/pedestrian/PFFDenLOS.ini /usr/share/pedestrian/Orq.gif \
    /usr/share/pedestrian/orq_logo_s.gif /usr/share/pedestrian/fonts.conf \
    /usr/share/pedestrian/pedestrian-zh.qch /usr/share/pedestrian/pedestrian-en.qch \
    /usr/share/applications/pedestrian.desktop /usr/share/applications/pedestrian_en.desktop \
    /usr/share/mime/packages/pedestrian-project.xml /usr/share/man/man1/pedestrian-calc.1.gz \
    /usr/share/man/man1/pedestrian.1.gz /usr/share/man/man1/pedestrian_en.1.gz \
    /usr/share/metainfo/io.github.pedestrian_los.pedestrian.metainfo.xml \
    /usr/share/doc/pedestrian/copyright /usr/share/doc/pedestrian/changelog.gz \
    /usr/share/icons/hicolor/scalable/apps/pedestrian.svg /usr/share/icons/hicolor/16x16/apps/pedestrian.png \
    /usr/share/icons/hicolor/48x48/apps/pedestrian.png /usr/share/icons/hicolor/256x256/apps/pedestrian.png; do
    grep -qx "$f" "$tmp/contents" || fail "not in the package: $f"
done

[ "$(dpkg-deb -f "$deb" Package)" = pedestrian ] || fail "package name"
version=$(dpkg-deb -f "$deb" Version)
grep -q "project(pedestrian VERSION $version " "$(dirname "$0")/../../CMakeLists.txt" || fail "version $version is not the project's"
depends=$(dpkg-deb -f "$deb" Depends)
# The libraries of the programs and of both modules (the web engine is linked only by them).
for d in libc6 libqt6widgets6 libqt6webenginecore6 libqt6webenginewidgets6 libstdc++6 qt6-qpa-plugins \
    libqt6sql6-sqlite fonts-arphic-ukai; do
    grep -q "\b$d\b" <<<"$depends" || fail "Depends lacks $d: $depends"
done
# A Chinese interface face is recommended, not required: the windows work without one.
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -q "fonts-wqy-microhei | fonts-noto-cjk" <<<"$recommends" || fail "Recommends lacks the CJK face: $recommends"
! grep -q "wqy\|noto" <<<"$depends" || fail "the CJK interface face is in Depends: $depends"
# The modules live in a private folder: no ldconfig, and no maintainer scripts at all.
dpkg-deb -e "$deb" "$tmp/control"
extra=$(ls "$tmp/control" | grep -vx 'control\|md5sums' || true)
[ -z "$extra" ] || fail "control members besides control and md5sums: $extra"
# The maintainer and the home page are the build's settings.
cache="$build/CMakeCache.txt"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$(sed -n 's/^PED_PACKAGE_MAINTAINER:STRING=//p' "$cache")" ] || fail "Maintainer"
[ "$(dpkg-deb -f "$deb" Homepage)" = "$(sed -n 's/^PED_HOMEPAGE:STRING=//p' "$cache")" ] || fail "Homepage"
# Every dependency (the first of alternatives) names a package installed on this machine, where
# the programs run.
for d in $(tr ',' '\n' <<<"$depends" | sed -E 's/\|.*//; s/\(.*\)//; s/ //g'); do
    dpkg-query -W "$d" >/dev/null 2>&1 || fail "Depends names a package that is not installed here: $d"
done
# The synopsis once, then the body: each line indented by one blank, " ." between paragraphs.
dpkg-deb -f "$deb" Description >"$tmp/description"
synopsis=$(head -1 "$tmp/description")
[ -n "$synopsis" ] && [ "${#synopsis}" -le 80 ] || fail "synopsis: $synopsis"
[ "$(grep -cxF "$synopsis" "$tmp/description")" -eq 1 ] || fail "the synopsis is repeated: $(cat "$tmp/description")"
tail -n +2 "$tmp/description" | grep -vq '^ [^ ]' && fail "a body line not indented by exactly one blank: $(cat "$tmp/description")"
[ "$(grep -cx ' \.' "$tmp/description")" -eq 1 ] || fail "not two paragraphs: $(cat "$tmp/description")"
grep -q 'pedestrian facilities' "$tmp/description" || fail "no description: $(cat "$tmp/description")"
# The packaged (stripped) programs work from the unpacked tree as from /usr.
dpkg-deb -x "$deb" "$tmp/root"
mkdir -p "$tmp/elsewhere"
cp "$(dirname "$0")/../fixtures/pff/operational_edited.PFF" "$tmp/elsewhere/site.PFF"
out=$(cd "$tmp/elsewhere" && "$tmp/root/usr/bin/pedestrian-calc" --format csv site.PFF) || fail "packaged pedestrian-calc failed"
tr -d "\r" <<<"$out" | grep -q '^site.PFF,operational,.*,D,$' || fail "packaged pedestrian-calc: $out"
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, $(wc -l <"$tmp/contents") entries"
echo "Depends: $depends"
