#!/usr/bin/env bash
# Grades generated projects with `pedestrian-calc --format csv` and compares the time with `cat`
# of the same files (the cost of merely reading them). Best of several runs each.
#
#   bench/calc_vs_cat.sh PATH/TO/pedestrian-calc [COUNT] [RUNS]
set -euo pipefail

calc=$(realpath "$1")
count=${2:-10000}
runs=${3:-5}
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../tests/fixtures"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$fixtures/levels/PFFflowlevel.ini" "$work/"
mkdir "$work/projects"
# Half operational, half planning projects, with flows, widths and classes that vary.
awk -v n="$count" -v dir="$work/projects" -v op="$fixtures/pff/operational_edited.PFF" \
    -v pl="$fixtures/pff/planning_edited.PFF" '
    function load(path, lines,   k, line) {
        k = 0
        while ((getline line < path) > 0) lines[++k] = line
        close(path)
        return k
    }
    BEGIN {
        nop = load(op, opl); npl = load(pl, pll)
        for (i = 1; i <= n; i++) {
            file = sprintf("%s/p%05d.PFF", dir, i)
            if (i % 2) {
                for (k = 1; k <= nop; k++) {
                    line = opl[k]
                    if (k == 13) line = sprintf("%d\r", i % 3)
                    if (k == 15) line = sprintf("%d\r", i % 301)
                    if (k == 16) line = sprintf("%d  %.1f\r", 4 + i % 296, 1.3 + (i % 137) / 10)
                    print line > file
                }
            } else {
                for (k = 1; k <= npl; k++) {
                    line = pll[k]
                    if (k == 13) line = sprintf("%d  %d  %d\r", i % 3, i % 6, (i % 3 == 2 ? 6 : 0) + i % 6)
                    if (k == 14) line = sprintf("%d  1.2\r", i % 301)
                    print line > file
                }
            }
            close(file)
        }
    }'

cd "$work"
files=(projects/*.PFF)

best() { # command... ; prints the best wall time in seconds
    local best=""
    for ((r = 0; r < runs; r++)); do
        local start end t
        start=$(date +%s.%N)
        "$@" > /dev/null
        end=$(date +%s.%N)
        t=$(echo "$end - $start" | bc -l)
        if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
    done
    echo "$best"
}

# Every generated project must grade: a failure would make the comparison meaningless.
"$calc" --format csv "${files[@]}" > "$work/out.csv"
rows=$(($(wc -l < "$work/out.csv") - 1))
[ "$rows" -eq "$count" ] || { echo "only $rows of $count projects graded" >&2; exit 1; }

t_cat=$(best cat "${files[@]}")
t_calc=$(best "$calc" --format csv "${files[@]}")
ratio=$(echo "$t_calc / $t_cat" | bc -l)
printf 'projects: %d\ncat:              %.3f s\npedestrian-calc:  %.3f s\nratio:            %.2f (goal: at most 3)\n' \
    "$count" "$t_cat" "$t_calc" "$ratio"
