#!/usr/bin/env bash
# Start-up time to the painted main window: the program's start-up against a bare Qt window.
# Usage: bench/startup.sh [build-folder] [runs]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
runs="${2:-20}"
. "$(dirname "$0")/workspace.sh"

measure() {
    local start end total=0 best=""
    "$@" >/dev/null 2>&1 || true # warm the file cache
    for _ in $(seq "$runs"); do
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s%N)
        local t=$(( (end - start) / 1000 ))
        total=$(( total + t ))
        if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
    done
    echo "$(( total / runs )) $best"
}

read -r bare_mean bare_best < <(measure "$build/bench_startup_bare")
read -r text_mean text_best < <(measure "$build/bench_startup_bare" --text)
read -r main_mean main_best < <(measure "$build/bench_startup_main")
read -r en_mean en_best < <(measure "$build/bench_startup_main" --en)
echo "bare Qt window          : mean ${bare_mean} us, best ${bare_best} us"
echo "bare window with a menu : mean ${text_mean} us, best ${text_best} us"
echo "program                 : mean ${main_mean} us, best ${main_best} us"
echo "program, English build  : mean ${en_mean} us, best ${en_best} us"
awk -v a="$main_mean" -v b="$bare_mean" -v c="$text_mean" -v e="$en_mean" \
    'BEGIN { printf "ratio to bare (mean)    : %.2f (goal <= 1.3); English %.2f\nratio to menu (mean)    : %.2f; English %.2f\n", a / b, e / b, a / c, e / c }'
