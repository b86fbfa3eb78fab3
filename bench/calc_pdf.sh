#!/usr/bin/env bash
# Seconds per PDF report of `pedestrian-calc --pdf` on generated projects: the run on COUNT
# projects, less the run on one project (the web engine's start), divided by COUNT - 1.
#
#   bench/calc_pdf.sh PATH/TO/pedestrian-calc [COUNT]
set -euo pipefail

calc=$(realpath "$1")
count=${2:-100}
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../tests/fixtures"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

cp "$fixtures/levels/PFFflowlevel.ini" "$work/"
mkdir "$work/projects"
# Operational and planning projects in turn (the page's cost does not depend on the numbers).
for ((i = 1; i <= count; i++)); do
    if ((i % 2)); then src=operational_edited; else src=planning_edited; fi
    cp "$fixtures/pff/$src.PFF" "$(printf '%s/projects/p%04d.PFF' "$work" "$i")"
done
cd "$work"
files=(projects/*.PFF)

seconds() { # command... ; prints the wall time in seconds
    local start end
    start=$(date +%s.%N)
    "$@" > /dev/null
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}

t_one=$(seconds "$calc" --pdf one "${files[0]}")
t_all=$(seconds "$calc" --pdf all "${files[@]}")
made=$(find all -name '*.pdf' | wc -l)
[ "$made" -eq "$count" ] || { echo "only $made of $count PDF reports written" >&2; exit 1; }
per=$(echo "($t_all - $t_one) / ($count - 1)" | bc -l)
printf 'projects: %d\none project (engine start included): %.2f s\nall projects: %.2f s\nper PDF:      %.3f s\n' \
    "$count" "$t_one" "$t_all" "$per"
