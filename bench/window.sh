#!/usr/bin/env bash
# Analysis windows as a user meets them, on the real `pedestrian` on an X display:
# - the first window: the user reads the start dialog for 2 s (the engine warms up meanwhile),
#   takes New, and OK in the choice dialog; from that OK to the report on screen;
# - an accepted entry: a value typed in the analyst field of that window, then Enter; from
#   Enter until the screen has settled (the new report shown); then the same with the page
#   "圖表" shown (the new report shown and the chart redrawn);
# - the second window: Ctrl+N and OK; from that OK to its report on screen;
# - the memory (proportional set size of the process and the engine's helpers) with one window
#   (a second after its report, as the others are taken a second after their windows),
#   with ten (each opened maximised over the last), and with the ten tiled side by side.
# Against a bare QWebEngineView loading a copy of the program's report: from its creation (a
# key press) to the page on screen, a second view in its place, F5 (the view's own reload) and
# F6 (the same page loaded again, as the program does after an entry).
# "On screen" is seen from outside: the reports' small logo appears (bench_xwatch `report`).
# Program and bare view take turns; medians and ratios are printed.
# Usage: nice bench/window.sh [build-folder] [rounds]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
rounds="${2:-5}"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/workspace.sh"
. "$here/xdisplay.sh"

# The analyst field of the operational window, maximized in the main window at 1024x768, the
# tab of its page "圖表", and the tool button that tiles the windows side by side.
field=470,127
chart_tab=221,316
tile_button=191,37
program_steps=(shown main shown dialog wait 2000 key Return shown choice key Return report first wait 1000 pss one
    click "$field" key a wait 300 key Return settled entry
    click "$chart_tab" wait 300 click "$field" key b wait 300 key Return settled chartentry
    key ctrl+n shown choice key Return report second)
for n in 3 4 5 6 7 8 9 10; do program_steps+=(key ctrl+n shown choice key Return report "window$n"); done
program_steps+=(wait 1000 pss ten click "$tile_button" wait 3000 pss tiled)
bare_steps=(shown main wait 2000 key Return report first wait 500 key F5 settled reload
    wait 500 key F6 settled again key Return report second)

reports="$XDG_CACHE_HOME/Meltor Temp/F_temp"
measure warm "${program_steps[@]:0:14}" -- "$build/pedestrian"
# The bare view shows the program's own report (its pictures are in this workspace).
page="$(ls "$reports"/*.htm | head -1)"
cp "$page" "$work/report.htm"
measure warm "${bare_steps[@]}" -- "$build/bench_bare_view" "$work/report.htm"
for round in $(seq "$rounds"); do
    if (( round % 2 )); then
        measure zh "${program_steps[@]}" -- "$build/pedestrian"
        measure bare "${bare_steps[@]}" -- "$build/bench_bare_view" "$work/report.htm"
    else
        measure bare "${bare_steps[@]}" -- "$build/bench_bare_view" "$work/report.htm"
        measure zh "${program_steps[@]}" -- "$build/pedestrian"
    fi
done

printf "%-40s %10s %10s   %s\n" "median of $rounds rounds (ms)" "bare view" pedestrian "ratio"
row() { printf "%-40s %10s %10s   %s\n" "$1" "$(ms "$2")" "$(ms "$3")" "$4"; }
b=$(median bare first) z=$(median zh first)
row "first window: OK to the report shown" "$b" "$z" "$(ratio "$z" "$b") (goal <= 0.5)"
b=$(median bare second) z=$(median zh second)
row "second window: OK to the report shown" "$b" "$z" "$(ratio "$z" "$b") (goal <= 1.2)"
b=$(median bare reload) z=$(median zh entry)
d=$(awk -v a="$z" -v b="$b" 'BEGIN { if (a == "-" || b == "-") print "-"; else printf "%+.1f ms", (a - b) / 1000 }')
row "entry to the report shown / reload" "$b" "$z" "$d (goal <= +16 ms)"
c=$(median zh chartentry)
d=$(awk -v a="$c" -v b="$b" 'BEGIN { if (a == "-" || b == "-") print "-"; else printf "%+.1f ms", (a - b) / 1000 }')
row "entry to report and chart shown / reload" "$b" "$c" "$d (goal <= +16 ms)"
d=$(awk -v a="$c" -v b="$z" 'BEGIN { if (a == "-" || b == "-") print "-"; else printf "%+.1f ms", (a - b) / 1000 }')
row "entry with the chart / without" "$z" "$c" "$d (goal <= +16 ms)"
b=$(median bare again)
d=$(awk -v a="$z" -v b="$b" 'BEGIN { if (a == "-" || b == "-") print "-"; else printf "%+.1f ms", (a - b) / 1000 }')
row "entry to the report shown / load again" "$b" "$z" "$d"
one=$(median zh one) ten=$(median zh ten) tiled=$(median zh tiled)
mib() { awk -v a="$1" 'BEGIN { if (a == "-") print "-"; else printf "%.0f", a / 1024 }'; }
printf "%-40s %10s %10s   %s\n" "memory, one window / ten windows (MiB)" "$(mib "$one")" "$(mib "$ten")" \
    "$(ratio "$ten" "$one") (goal <= 1.3)"
printf "%-40s %10s %10s   %s\n" "memory, one window / ten tiled (MiB)" "$(mib "$one")" "$(mib "$tiled")" \
    "$(ratio "$tiled" "$one")"
echo "complete runs: program $(count zh tiled) of $rounds, bare view $(count bare second) of $rounds"
