#!/usr/bin/env bash
# Grades generated walkway segments with `pedestrian-calc --segments` and compares the time with
# `cat` of the same file (the cost of merely reading it), for a CSV table, a GeoJSON layer and a
# GeoPackage (made from the GeoJSON layer by GDAL's ogr2ogr) of 10,000 and 100,000 segments; the
# GeoPackage graded to standard output (GeoJSON) and into a GeoPackage ("gpkg>gpkg"); the peak
# memory (maximum resident set) of each run as well. Best of several runs each; the sides take
# turns, so a busy machine weighs on both. With a second program (BASE, an earlier build) its CSV
# and GeoJSON times are measured in the same rounds, so that a change is read against it on a
# machine equally busy.
#
#   bench/segments.sh PATH/TO/pedestrian-calc [RUNS] [BASE]
set -euo pipefail

calc=$(realpath "$1")
runs=${2:-5}
base=${3:+$(realpath "$3")}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/../tests/fixtures/levels/PFFflowlevel.ini" "$work/"
cd "$work"

# Segments of every class, flows as p/min, hourly counts and 15-minute counts, a street name;
# the layer's features are two-point lines.
generate() { # count
    awk -v n="$1" -v csv="segments-$1.csv" -v geo="segments-$1.geojson" '
    BEGIN {
        print "id,class,length,width,lost_width,flow,hourly,count15,street" > csv
        printf "{\"type\": \"FeatureCollection\", \"features\": [\n" > geo
        for (i = 1; i <= n; i++) {
            cls = i % 3; len = 4 + i % 296; wid = 1.3 + (i % 137) / 10; lost = (i % 7) / 10
            flow = ""; hourly = ""; c15 = ""
            if (i % 3 == 0) flow = i % 301; else if (i % 3 == 1) hourly = (i * 7) % 9000; else c15 = (i * 3) % 2000
            printf "S%06d,%d,%d,%.1f,%.1f,%s,%s,%s,Street %d\n", i, cls, len, wid, lost, flow, hourly, c15, i % 500 > csv
            x = 121.5 + (i % 1000) / 10000; y = 25.0 + int(i / 1000) / 10000
            printf "%s{\"type\": \"Feature\", \"geometry\": {\"type\": \"LineString\", \"coordinates\": [[%.5f, %.5f], [%.5f, %.5f]]}, \"properties\": {\"id\": \"S%06d\", \"class\": %d, \"length\": %d, \"width\": %.1f, \"lost_width\": %.1f, \"flow\": %s, \"hourly\": %s, \"count15\": %s, \"street\": \"Street %d\"}}\n", \
                (i > 1 ? "," : ""), x, y, x + 0.0001, y, i, cls, len, wid, lost, \
                (flow == "" ? "null" : flow), (hourly == "" ? "null" : hourly), (c15 == "" ? "null" : c15), i % 500 > geo
        }
        print "]}" > geo
    }'
}

nanoseconds() { # command... ; wall time of one run
    local start end
    start=$(date +%s%N)
    "$@" > /dev/null
    end=$(date +%s%N)
    echo $(( end - start ))
}

peak_kib() { # command... ; maximum resident set in KiB
    /usr/bin/time -f %M "$@" 2>&1 > /dev/null | tail -n 1
}

printf '%-9s %-8s %10s %10s %8s %12s %10s\n' format segments "cat (s)" "calc (s)" ratio "memory (MiB)" "base (s)"
for count in 10000 100000; do
    generate "$count"
    ogr2ogr -f GPKG "segments-$count.gpkg" "segments-$count.geojson" -nln segments
    for format in csv geojson gpkg gpkg-out; do
        file="segments-$count.${format%-out}"
        args=(--segments "$file")
        [ "$format" = gpkg-out ] && args+=(--out graded.gpkg)
        # Every generated segment must grade: a failure would make the comparison meaningless.
        "$calc" --segments "$file" --format csv > out.csv
        rows=$(($(wc -l < out.csv) - 1))
        [ "$rows" -eq "$count" ] || { echo "only $rows of $count segments in $file graded" >&2; exit 1; }
        best_cat=0 best_calc=0 best_base=0
        for ((r = 0; r < runs; r++)); do
            t=$(nanoseconds cat "$file")
            if [ "$best_cat" -eq 0 ] || [ "$t" -lt "$best_cat" ]; then best_cat=$t; fi
            t=$(nanoseconds "$calc" "${args[@]}")
            if [ "$best_calc" -eq 0 ] || [ "$t" -lt "$best_calc" ]; then best_calc=$t; fi
            if [ -n "$base" ] && [ "${format#gpkg}" = "$format" ]; then
                t=$(nanoseconds "$base" "${args[@]}")
                if [ "$best_base" -eq 0 ] || [ "$t" -lt "$best_base" ]; then best_base=$t; fi
            fi
        done
        memory=$(peak_kib "$calc" "${args[@]}")
        [ "$format" = gpkg-out ] && format="gpkg>gpkg"
        awk -v f="$format" -v n="$count" -v c="$best_cat" -v p="$best_calc" -v m="$memory" -v b="$best_base" \
            'BEGIN { printf "%-9s %-8d %10.4f %10.4f %8.1f %12.1f %10s\n", f, n, c / 1e9, p / 1e9, p / c, m / 1024,
                     (b > 0 ? sprintf("%.4f", b / 1e9) : "-") }'
    done
done
echo "goal: CSV at 100,000 segments within 20 x cat; memory the same at 10,000 and 100,000"
