#!/usr/bin/env bash
# A new analysis window showing its report against a bare web view loading a local page (from
# creation to the loaded page, engine start included), and the memory of ten windows against one.
# Usage: bench/window.sh [build-folder] [runs]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
runs="${2:-10}"
export QTWEBENGINE_DISABLE_SANDBOX=1
. "$(dirname "$0")/workspace.sh"

# Mean of the in-process times the programs print: from creating the view (or the window) to
# the loaded page.
measure() {
    local total=0 t
    "$@" >/dev/null 2>&1 || true
    for _ in $(seq "$runs"); do
        t=$("$@" 2>/dev/null | awk '/^elapsed/ {print $2}')
        total=$(( total + t ))
    done
    echo "$(( total / runs ))"
}

bare=$(measure "$build/bench_window_bare")
main=$(measure "$build/bench_window_main" 1)
echo "bare web view loading a page : mean ${bare} us"
echo "program, one analysis window : mean ${main} us"
awk -v a="$main" -v b="$bare" 'BEGIN { printf "ratio                        : %.2f (goal <= 1.2)\n", a / b }'
one=$("$build/bench_window_main" 1 2>/dev/null | awk '/^windows/ {print $4}')
ten=$("$build/bench_window_main" 10 2>/dev/null | awk '/^windows/ {print $4}')
echo "memory, one window  : ${one} KiB"
echo "memory, ten windows : ${ten} KiB"
awk -v a="$ten" -v b="$one" 'BEGIN { printf "ratio               : %.2f (goal <= 1.5)\n", a / b }'
