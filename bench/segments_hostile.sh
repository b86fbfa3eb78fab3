#!/usr/bin/env bash
# Peak memory (maximum resident set) of `pedestrian-calc --segments` on tables and layers made to
# exhaust it: rows of commas or quotes far beyond the row limits, a quoted field over millions of
# lines, and wide rows placed so that every place of the batches holds one once. Each file is
# made, run and removed in turn.
#
#   bench/segments_hostile.sh PATH/TO/pedestrian-calc
set -euo pipefail

calc=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/../tests/fixtures/levels/PFFflowlevel.ini" "$work/"
cd "$work"

header="id,class,length,width,flow"
repeat() { # byte count ; the byte `count` times
    head -c "$2" /dev/zero | tr '\0' "$1"
}

printf '%-44s %9s %5s %13s  %s\n' case "size (MB)" exit "memory (MiB)" "the last message"
worst=0
run() { # name file [options...]
    local name=$1 file=$2
    shift 2
    local status=0
    /usr/bin/time -f %M -o time.txt "$calc" --segments "$file" --lang en "$@" > /dev/null 2> err.txt || status=$?
    local kib
    kib=$(tail -n 1 time.txt)
    [ "$kib" -gt "$worst" ] && worst=$kib
    awk -v n="$name" -v s="$(stat -c %s "$file")" -v e="$status" -v k="$kib" -v m="$(tail -n 1 err.txt | cut -c 1-90)" \
        'BEGIN { printf "%-44s %9.1f %5d %13.1f  %s\n", n, s / 1e6, e, k / 1024, m }'
    rm -f "$file"
}

{ echo "$header"; for _ in $(seq 20); do printf a; repeat , 1000000; echo; done; } > commas.csv
run "20 rows of a million commas" commas.csv
{ echo "$header"; repeat , 10000000; echo; } > commas.csv
run "one 10 MB row of commas" commas.csv
{ echo "$header"; repeat '"' 10000000; echo; } > quotes.csv
run "one 10 MB row of quotes" quotes.csv
{ echo "$header"; repeat , 10000; echo; echo "b,0,50,1.5,70"; } > fields.csv
run "a row of 10,001 empty fields" fields.csv
{ echo "$header"; printf 'b,0,50,1.5,'; repeat 7 $(((1 << 20) - 10)); echo; } > long.csv
run "a row of 1 MiB + 1 byte" long.csv
{ echo "$header"; printf 'b,0,50,1.5,"'; awk 'BEGIN { for (i = 0; i < 5000000; i++) print "x" }'; echo '"'; } > quoted.csv
run "a quoted field over 5 million lines" quoted.csv
# 3,000 rows of 10,000 fields each: the fields, not their bytes, fill the batches.
awk -v h="$header" 'BEGIN { print h; r = "a"; for (i = 1; i < 10000; i++) r = r ",v"; for (i = 0; i < 3000; i++) print r }' > wide.csv
run "3,000 rows of 10,000 fields" wide.csv
# Batch after batch, a few more short rows before two rows of 500 kB: each place of the batches
# holds a wide row once.
awk -v h="$header" 'BEGIN { print h; x = "x"; while (length(x) < 500000) x = x x; x = substr(x, 1, 500000)
    for (b = 0; b < 150; b++) { for (i = 0; i < b; i++) print "n,0,10,2,5"; print "b,0,10,2," x; print "b,0,10,2," x } }' > places.csv
run "wide rows in every place of the batches" places.csv
awk 'BEGIN { x = "x"; while (length(x) < 500000) x = x x; x = substr(x, 1, 500000)
    small = "{\"type\":\"Feature\",\"geometry\":null,\"properties\":{\"id\":\"n\",\"class\":0,\"length\":10,\"width\":2,\"flow\":5}}"
    big = "{\"type\":\"Feature\",\"geometry\":null,\"properties\":{\"id\":\"b\",\"class\":0,\"length\":10,\"width\":2,\"flow\":\"" x "\"}}"
    printf "{\"type\":\"FeatureCollection\",\"features\":[\n"; sep = ""
    for (b = 0; b < 150; b++) { for (i = 0; i < b; i++) { printf "%s%s", sep, small; sep = ",\n" }
        printf "%s%s,\n%s", sep, big, big; sep = ",\n" }
    print "]}" }' > places.geojson
run "the same as a GeoJSON layer" places.geojson
awk -v h="$header" 'BEGIN { print h ",note"; x = "y"; while (length(x) < 1000000) x = x x; x = substr(x, 1, 1000000)
    for (i = 0; i < 250; i++) print "a,0,10,2,5," x }' > table.csv
run "250 rows of 1 MB, --format table" table.csv --format table
echo "goal: under 100 MiB on every input; the worst: $(awk -v k="$worst" 'BEGIN { printf "%.1f", k / 1024 }') MiB"
