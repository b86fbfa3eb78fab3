#!/usr/bin/env bash
# Start-up as a user meets it: the real programs `pedestrian` and `pedestrian_en`, whole processes
# on an X display, from launch to the main window mapped and drawn, and to the start dialog
# drawn; then closing at once (Escape on the start dialog, Ctrl+Q 0.3 s later) to the process's end.
# Against a bare Qt Widgets window with one Chinese menu and a dialog after its first paint,
# built the same way. The programs take turns within each round, so that a busy machine weighs
# on all of them alike; medians of the rounds and their ratios are printed.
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
