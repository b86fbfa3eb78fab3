# Sourced by the whole-process benchmark scripts after workspace.sh: an X display (a fresh Xvfb
# at 1024x768 unless one is given in DISPLAY; on display number BENCH_DISPLAY when that is set,
# else on the first free one from :90), a session bus as every desktop has, and `measure`, which
# runs bench_xwatch and keeps its figures.
export QT_QPA_PLATFORM=xcb
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
if [ ! -x "$build/bench_xwatch" ]; then
    echo "bench_xwatch is not built (it needs libxtst-dev and libxdamage-dev: scripts/setup)" >&2
    exit 1
fi
if [ -z "${DISPLAY:-}" ]; then
    if [ -n "${BENCH_DISPLAY:-}" ]; then
        n=${BENCH_DISPLAY#:}
        if [ -e "/tmp/.X$n-lock" ]; then
            echo "display :$n is taken (BENCH_DISPLAY)" >&2
            exit 1
        fi
    else
        for n in $(seq 90 140); do [ -e "/tmp/.X$n-lock" ] || break; done
    fi
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
fi
if command -v dbus-launch >/dev/null && [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    eval "$(dbus-launch --sh-syntax)"
fi
cleanup_display() {
    # BENCH_FIGURES=FILE keeps every run's figures.
    [ -n "${BENCH_FIGURES:-}" ] && cp "$work/figures.txt" "$BENCH_FIGURES" 2>/dev/null
    [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup_display EXIT

# measure NAME STEP... -- COMMAND...: one run; its figures go to $work/figures.txt as
# "NAME label value", its complaints to $work/stderr.txt.
measure() {
    local name=$1
    shift
    # The watcher ends each program by a signal, which leaves its recovery copies behind: every
    # run starts without them, or the next would meet the recovery question.
    rm -rf "${XDG_STATE_HOME:?}/pedestrian"
    "$build/bench_xwatch" "$@" 2>>"$work/stderr.txt" | sed "s/^/$name /" >>"$work/figures.txt" || true
}

# median NAME LABEL: the median of the figures of that program and label.
median() {
    awk -v n="$1" -v l="$2" '$1 == n && $2 == l { print $3 }' "$work/figures.txt" | sort -n |
        awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# count NAME LABEL: how many runs gave that figure.
count() {
    awk -v n="$1" -v l="$2" '$1 == n && $2 == l' "$work/figures.txt" | wc -l
}

# ratio A B: A / B with two decimals, "-" when either is missing.
ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b == 0) print "-"; else printf "%.2f\n", a / b }'
}

# ms MICROSECONDS: milliseconds with one decimal.
ms() {
    awk -v a="$1" 'BEGIN { if (a == "-") print "-"; else printf "%.1f\n", a / 1000 }'
}
