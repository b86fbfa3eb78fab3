#!/usr/bin/env bash
# The package as a distribution checks it, with each tool that is installed: lintian on the built
# package (no error, no warning; the informational tags are shown), appstreamcli on the software
# centre listing and desktop-file-validate on the menu entries. Then what the package's documents
# say: the change history and the listing's latest release are the project's version, the
# listing's screenshots are in the source tree at their stated sizes, and every compressed file
# is compressed at the highest level without a name or a time stamp.
# Usage: lint_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
source="$(cd "$2" && pwd)"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$tmp" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; fail "cpack failed"; }
deb=$(find "$tmp" -maxdepth 1 -name 'pedestrian_*.deb')
[ -n "$deb" ] || fail "no package made"
version=$(dpkg-deb -f "$deb" Version)
root="$tmp/root"
dpkg-deb -x "$deb" "$root"
metainfo="$root/usr/share/metainfo/io.github.pedestrian_los.pedestrian.metainfo.xml"
[ -f "$metainfo" ] || fail "no software centre listing"

checked=()
if command -v lintian >/dev/null; then
    lintian --fail-on error,warning --pedantic --display-info "$deb" >"$tmp/lintian" 2>&1 \
        || { cat "$tmp/lintian"; fail "lintian reports errors or warnings"; }
    cat "$tmp/lintian"
    checked+=(lintian)
fi
if command -v appstreamcli >/dev/null; then
    # Offline: the home page and the screenshots' addresses are not fetched.
    appstreamcli validate --no-net --strict --pedantic "$metainfo" || fail "appstreamcli refused the listing"
    checked+=(appstreamcli)
fi
if command -v desktop-file-validate >/dev/null; then
    for entry in "$root"/usr/share/applications/*.desktop; do
        out=$(desktop-file-validate "$entry" 2>&1) && [ -z "$out" ] || fail "$(basename "$entry"): $out"
    done
    checked+=(desktop-file-validate)
fi

gzip -dc "$root/usr/share/doc/pedestrian/changelog.gz" >"$tmp/changelog"
[ "$(dpkg-parsechangelog -l "$tmp/changelog" -S Version)" = "$version" ] || fail "the change history's latest version is not $version"
[ "$(xmllint --xpath 'string(//releases/release[1]/@version)' "$metainfo")" = "$version" ] \
    || fail "the listing's latest release is not $version"

# The descriptions name what the programs do: the Debian package's, and the listing's in each
# language: every delivered standard's source (the first word of its label), flow from counts,
# charts, and the network screening's inputs.
dpkg-deb -f "$deb" Description >"$tmp/control-description"
xmllint --xpath '//description/p[not(@xml:lang)]//text() | //description/ul/li[not(@xml:lang)]//text()' "$metainfo" >"$tmp/listing-en" || true
xmllint --xpath '//description/p[@xml:lang="zh_TW"]//text() | //description/ul/li[@xml:lang="zh_TW"]//text()' \
    "$metainfo" >"$tmp/listing-zh_TW" || true
sources=$(sed -n 's/^label *= *\([^ ]*\).*/\1/p' "$source"/data/standards/*.ini | sort -u)
[ -n "$sources" ] || fail "no delivered standards"
for what in control-description:counts:charts listing-en:counts:charts listing-zh_TW:計數:圖表; do
    IFS=: read -r file counts charts <<<"$what"
    for word in $sources "$counts" "$charts" CSV GeoJSON GeoPackage Shapefile FlatGeobuf; do
        grep -qi -- "$word" "$tmp/$file" || fail "the $file does not name $word: $(cat "$tmp/$file")"
    done
done

# Each screenshot address is the source tree's file at the release's tag.
count=$(xmllint --xpath 'count(//screenshot/image)' "$metainfo")
[ "$count" -ge 1 ] || fail "no screenshots"
for i in $(seq "$count"); do
    url=$(xmllint --xpath "string((//screenshot/image)[$i])" "$metainfo")
    width=$(xmllint --xpath "string((//screenshot/image)[$i]/@width)" "$metainfo")
    height=$(xmllint --xpath "string((//screenshot/image)[$i]/@height)" "$metainfo")
    [[ "$url" == */raw/v$version/* ]] || fail "screenshot not at the tag v$version: $url"
    picture="$source/${url#*/raw/v$version/}"
    [ -f "$picture" ] || fail "screenshot not in the source tree: $picture"
    read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$picture")
    [ $(((w1 << 24) + (w2 << 16) + (w3 << 8) + w4)) -eq "$width" ] && [ $(((h1 << 24) + (h2 << 16) + (h3 << 8) + h4)) -eq "$height" ] \
        || fail "$picture is not ${width}x$height"
done

# gzip header: flags (byte 3) without a name, time stamp (bytes 4-7) zero, extra flags (byte 8)
# 2 for the highest level.
while IFS= read -r -d '' gz; do
    read -r flags t1 t2 t3 t4 xfl < <(od -An -tu1 -j3 -N6 "$gz")
    [ $((flags & 8)) -eq 0 ] && [ $((t1 + t2 + t3 + t4)) -eq 0 ] && [ "$xfl" -eq 2 ] \
        || fail "${gz#"$root"} is not compressed with gzip -9n"
done < <(find "$root" -name '*.gz' -print0)

# Every manual page renders without a warning.
if command -v groff >/dev/null; then
    for page in "$root"/usr/share/man/man1/*.1.gz; do
        warnings=$(gzip -dc "$page" | groff -man -Tutf8 -ww -z 2>&1)
        [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
    done
fi

echo "checked with: ${checked[*]:-no tool installed}"
