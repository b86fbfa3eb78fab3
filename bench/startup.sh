#!/usr/bin/env bash
# Start-up as a user meets it: the real programs `pedestrian` and `pedestrian_en`, whole processes
# on an X display, from launch to the main window mapped and drawn, and to the start dialog
# drawn; then closing at once (Escape on the start dialog, Ctrl+Q 0.3 s later) to the process's end.
# Against a bare Qt Widgets window with one Chinese menu and a dialog after its first paint,
# built the same way. The programs take turns within each round, so that a busy machine weighs
# on all of them alike; medians of the rounds and their ratios are printed.
# Then the main window's native window: it must stay the same X window, on screen throughout,
# when the first analysis window opens (New, OK in the choice dialog) and when the program
# starts with a project file; the script fails when it does not.
# Usage: nice bench/startup.sh [build-folder] [rounds]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
rounds="${2:-15}"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/workspace.sh"
. "$here/xdisplay.sh"

steps=(shown main shown dialog key Escape wait 300 key ctrl+q exited close)
measure warm "${steps[@]}" -- "$build/bench_bare_window" --dialog # file cache
measure warm "${steps[@]}" -- "$build/pedestrian"
measure warm "${steps[@]}" -- "$build/pedestrian_en"
for round in $(seq "$rounds"); do
    order=(bare zh en)
    # Rotate who goes first.
    for i in $(seq 0 $(( round % 3 ))); do order=("${order[@]:1}" "${order[0]}"); done
    for who in "${order[@]}"; do
        case $who in
        bare) measure bare "${steps[@]}" -- "$build/bench_bare_window" --dialog ;;
        zh) measure zh "${steps[@]}" -- "$build/pedestrian" ;;
        en) measure en "${steps[@]}" -- "$build/pedestrian_en" ;;
        esac
    done
done

printf "%-34s %10s %10s %10s   %s\n" "median of $rounds rounds (ms)" bare pedestrian pedestrian_en "ratios (goal <= 1.3)"
for label in main dialog close; do
    b=$(median bare $label) z=$(median zh $label) e=$(median en $label)
    case $label in
    main) what="launch to the main window drawn" ;;
    dialog) what="launch to the start dialog drawn" ;;
    close) what="Ctrl+Q to the process's end" ;;
    esac
    printf "%-34s %10s %10s %10s   %s %s\n" "$what" "$(ms "$b")" "$(ms "$z")" "$(ms "$e")" "$(ratio "$z" "$b")" "$(ratio "$e" "$b")"
done
runs=$(( $(count bare close) + $(count zh close) + $(count en close) ))
echo "complete runs: $runs of $(( rounds * 3 ))"

cp "$here/../tests/fixtures/pff/operational_edited.PFF" "$work/project.PFF"
for prog in pedestrian pedestrian_en; do
    measure "$prog" shown main shown dialog key Return shown choice key Return report first kept new -- "$build/$prog"
    measure "$prog" shown main report first kept file -- "$build/$prog" "$work/project.PFF"
done
failed=0
for label in new file; do
    case $label in
    new) what="first window (New, OK)" ;;
    file) what="a project file at start" ;;
    esac
    printf "%-34s" "main window kept, $what"
    for prog in pedestrian pedestrian_en; do
        kept=$(awk -v n="$prog" -v l="$label" '$1 == n && $2 == l { print $3 }' "$work/figures.txt")
        case $kept in
        1) printf " %s yes" "$prog" ;;
        0) printf " %s NO (made again)" "$prog"; failed=1 ;;
        *) printf " %s not seen" "$prog"; failed=1 ;;
        esac
    done
    echo
done
if (( failed )); then
    echo "FAILED: the main window did not keep its one native window" >&2
    exit 1
fi
