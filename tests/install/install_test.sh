#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses it as a user would: pedestrian-calc from
# another folder finds the installed threshold file; both desktop programs start on a project
# named on the command line, load the installed web engine module and write the project's
# report graded with the installed thresholds; the menu entries and the file type are valid.
# Usage: install_test.sh BUILD_DIR FIXTURE.PFF
set -euo pipefail
build="$1"
fixture="$2"
tmp=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/pedestrian bin/pedestrian_en bin/pedestrian-calc lib/pedestrian/libpedwebengine.so lib/pedestrian/libpedhelp.so \
    share/pedestrian/PFFflowlevel.ini share/pedestrian/PFFDenLOS.ini share/pedestrian/Orq.gif \
    share/pedestrian/orq_logo_s.gif share/pedestrian/fonts.conf share/pedestrian/standards/hcm-walkway.ini \
    share/pedestrian/standards/khcm-stairway.ini \
    share/pedestrian/pedestrian-zh.qch share/pedestrian/pedestrian-en.qch \
    share/applications/pedestrian.desktop share/applications/pedestrian_en.desktop \
    share/mime/packages/pedestrian-project.xml share/man/man1/pedestrian-calc.1.gz \
    share/man/man1/pedestrian.1.gz share/man/man1/pedestrian_en.1.gz share/doc/pedestrian/copyright \
    share/doc/pedestrian/changelog.gz share/metainfo/io.github.pedestrian_los.pedestrian.metainfo.xml \
    share/icons/hicolor/scalable/apps/pedestrian.svg; do
    [ -f "$prefix/$f" ] || fail "not installed: $f"
done
for size in 16 22 24 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/pedestrian.png"
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    # The PNG header's width and height (big-endian, bytes 16..23) are the folder's size.
    read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$icon")
    [ $(((w1 << 24) + (w2 << 16) + (w3 << 8) + w4)) -eq "$size" ] && [ $(((h1 << 24) + (h2 << 16) + (h3 << 8) + h4)) -eq "$size" ] \
        || fail "${size}x${size} icon has another size"
done
xmllint --noout "$prefix/share/icons/hicolor/scalable/apps/pedestrian.svg" || fail "the SVG icon is not XML"
# The module stays off the library path of other programs.
[ -z "$(find "$prefix/lib" -maxdepth 1 -name '*.so*')" ] || fail "a library directly in lib/"

# Menu entries.
for entry in pedestrian pedestrian_en; do
    desktop-file-validate "$prefix/share/applications/$entry.desktop" || fail "$entry.desktop invalid"
    grep -qx "Exec=$entry %F" "$prefix/share/applications/$entry.desktop" || fail "$entry.desktop: Exec"
    [ -x "$prefix/bin/$entry" ] || fail "$entry.desktop starts a program that is not installed"
done
grep -q '^Name\[zh_TW\]=行人設施分析$' "$prefix/share/applications/pedestrian.desktop" || fail "no Chinese name"

# The file type, in a MIME database of its own.
xmllint --noout "$prefix/share/mime/packages/pedestrian-project.xml" || fail "MIME package is not XML"
mkdir -p "$tmp/mime/packages"
cp "$prefix/share/mime/packages/pedestrian-project.xml" "$tmp/mime/packages/"
# (It notes that the folder is not on the search path; only a failure matters.)
update-mime-database "$tmp/mime" >"$tmp/mime.log" 2>&1 || { cat "$tmp/mime.log"; fail "update-mime-database refused the MIME package"; }
grep -q ':application/x-pedestrian-project:\*\.PFF:cs$' "$tmp/mime/globs2" || fail "no *.PFF glob"
grep -q ':application/x-pedestrian-project:\*\.pff$' "$tmp/mime/globs2" || fail "no *.pff glob"
grep -q '^application/x-pedestrian-project:pedestrian$' "$tmp/mime/icons" || fail "no icon for the type"
grep -q '行人設施分析專案' "$tmp/mime/application/x-pedestrian-project.xml" || fail "no Chinese comment"

# Installed thresholds that grade every walkway A: the delivered ones grade the fixture D, so
# an A shows which file was read.
printf '1000 1000 1000\r\n2000 2000 2000\r\n3000 3000 3000\r\n4000 4000 4000\r\n5000 5000 5000\r\n9999 9999 9999\r\n' \
    >"$prefix/share/pedestrian/PFFflowlevel.ini"
elsewhere="$tmp/elsewhere"
mkdir -p "$elsewhere"
cp "$fixture" "$elsewhere/site 1.PFF"
out=$(cd "$elsewhere" && "$prefix/bin/pedestrian-calc" --format csv "site 1.PFF") || fail "pedestrian-calc failed"
tr -d '\r' <<<"$out" | grep -q '^site 1.PFF,operational,.*,A,$' || fail "pedestrian-calc did not grade with the installed thresholds: $out"
# The installed standard files are found from any folder.
out=$(cd "$elsewhere" && XDG_DATA_HOME="$tmp/nodata" "$prefix/bin/pedestrian-calc" --list-standards --format csv) \
    || fail "pedestrian-calc --list-standards failed"
grep -q "^hcm-walkway,HCM walkway,walkway,space,ft2/p,$prefix/share/pedestrian/standards/hcm-walkway.ini," <<<"$out" \
    || fail "the installed standard files were not found: $out"

# The desktop programs: each in a folder without data files, with folders of its own.
for program in pedestrian pedestrian_en; do
    home="$tmp/home-$program"
    mkdir -p "$home/work" "$home/runtime"
    chmod 700 "$home/runtime"
    (cd "$home/work" && exec env -u FONTCONFIG_FILE QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 \
        XDG_CACHE_HOME="$home/cache" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
        XDG_RUNTIME_DIR="$home/runtime" HOME="$home" \
        "$prefix/bin/$program" "$elsewhere/site 1.PFF" >"$home/log" 2>&1) &
    pid=$!
    pids+=("$pid")
    reports="$home/cache/Meltor Temp/F_temp"
    graded=""
    for _ in $(seq 300); do
        report=$(find "$reports" -name '*.htm' -size +0 2>/dev/null | head -1 || true)
        if [ -n "$report" ] && iconv -f BIG5 -t UTF-8 "$report" 2>/dev/null | sed 's/<[^>]*>//g' | tr -d '\r\n' \
            | grep -Eq '(服務水準|LOS)：[[:space:]]*A[[:space:]]'; then
            graded=yes
            break
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$graded" ] || { cat "$home/log"; fail "$program wrote no report graded with the installed thresholds"; }
    grep -q "$prefix/lib/pedestrian/libpedwebengine.so" "/proc/$pid/maps" \
        || fail "$program did not load the installed web engine module"
    [ -f "$home/data/Varo/Img/Orq.gif" ] || fail "$program did not find the installed pictures"
    kill "$pid"
done
echo "installed into $prefix: $(find "$prefix" -type f | wc -l) files"
