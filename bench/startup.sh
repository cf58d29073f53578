#!/usr/bin/env bash
# Start-up time and peak memory of the trainer, in either view, against a minimal Qt
# Widgets window.
#   bench/startup.sh BUILD_DIR [RUNS] [LOG]   (RUNS defaults to 7)
# Four programs are started RUNS times, in turn, on one virtual X server, each from a
# copy in its own temporary folder (the trainer keeps rizud.ini beside itself, so all
# runs but the first read the file the one before wrote), and timed from launch until
# their window is mapped; half a second later (the first paint done) they get SIGTERM.
# "razo" is the trainer opening on its title panel; "study" is the trainer with the
# study view chosen in its options, started on a sample record, timed until its window
# (the main window, holding the study view) is mapped; the record is loaded by then.
# "floor" is bench/minimal_window.cpp, a bare Qt window with a menu bar and the
# documented screen's 533x523 client; "floor-study" is the same bare window made as
# large as the study view's window was (its size read from the first study run, on a
# 1024x768 screen 980x680): a larger window needs a larger back buffer in the program
# and in the X server's shared memory, which is no cost of the study view itself.
# "razo" is set against "floor", "study" against "floor-study".
# Peak memory is the program's own peak resident size (VmHWM) just before it is
# closed; the engine the trainer starts is a process of its own and is not counted. Prints
#   startup NAME median_ms=M max_rss_kib=K
# per program, both the medians over the runs, then the ratios to their floors, and a
# line "reference ..." with the study view against the 533x523 floor. The
# trainer runs with data and configuration folders of its own: without LOG it starts
# with no training log, with LOG (a file razo-biglog writes) on a copy of that log.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: startup.sh BUILD_DIR [RUNS] [LOG]}
runs=${2:-7}
log=${3:-}
build=$(cd "$build" && pwd)
for tool in Xvfb xwininfo; do
    command -v "$tool" >/dev/null || { echo "startup: $tool is missing" >&2; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# One server for every run; -displayfd tells which display it took once it is ready,
# -noreset keeps it from resetting (and refusing clients) when the last one leaves.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 1 200); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || { echo "startup: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -dc '0-9' <"$work/display")"
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Never the user's own training log or options. The data folder is named after the program.
export XDG_DATA_HOME="$work/data"
if [ -n "$log" ]; then
    mkdir -p "$XDG_DATA_HOME/razo"
    cp "$log" "$XDG_DATA_HOME/razo/razo-log.sqlite"
fi

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# median of the numbers on stdin
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One start of the program copied to $work/NAME, with $work/NAME/config as its
# configuration folder and the arguments in NAME/args: appends the milliseconds until
# its window titled TITLE was mapped to NAME/times and its peak resident size to NAME/rss.
run_once() {
    local name=$1 title=$2 dir="$work/$1"
    (
        cd "$dir"
        export XDG_CONFIG_HOME="$dir/config"
        local start found="" args=()
        mapfile -t args <"$dir/args"
        start=$(now_ms)
        ./prog "${args[@]}" >"$dir/out" 2>&1 &
        local prog=$!
        # Polled every 5 ms, for 20 s at most; xwininfo itself takes a few ms, the
        # same for both programs.
        while [ $(( $(now_ms) - start )) -lt 20000 ]; do
            if xwininfo -name "$title" 2>/dev/null | grep -q 'IsViewable'; then
                found=$(now_ms)
                break
            fi
            kill -0 "$prog" 2>/dev/null || break
            sleep 0.005
        done
        if [ -z "$found" ]; then
            echo "startup: no window \"$title\" appeared; its output:" >&2
            cat "$dir/out" >&2
            kill -TERM "$prog" 2>/dev/null
            wait "$prog" 2>/dev/null || true
            exit 1
        fi
        echo $((found - start)) >>"$dir/times"
        # Let the first paint finish so the peak includes it, then close.
        sleep 0.5
        # The size it has by now: the study view enlarges the window once it is up.
        xwininfo -name "$title" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }' >"$dir/size"
        # The program's own peak (VmHWM), without the engine process it starts.
        awk '/^VmHWM:/ { print $2 }' "/proc/$prog/status" >>"$dir/rss"
        kill -TERM "$prog"
        wait "$prog" || true
    )
}

for name in razo study floor floor-study; do
    mkdir -p "$work/$name/config/razo"
    : >"$work/$name/times"
    : >"$work/$name/rss"
    : >"$work/$name/args"
done
cp "$build/razo" "$work/razo/prog"
cp "$build/razo" "$work/study/prog"
cp "$build/razo-minimal-window" "$work/floor/prog"
cp "$build/razo-minimal-window" "$work/floor-study/prog"
# The study view opens once a game is on the screen: a record given on the command
# line starts one at once.
printf '[window]\nview=study\n' >"$work/study/config/razo/razo-options.ini"
cp "$here/../samples/ryuosen2008-7.csa" "$work/study/game.csa"
echo game.csa >"$work/study/args"
# Alternating, so a change in the machine's load affects every program alike. A study
# window that never opens is said once and that view left out; the others go on.
measured=(razo study)
for _ in $(seq 1 "$runs"); do
    run_once razo razo
    if [ ${#measured[@]} = 2 ] && ! run_once study razo; then
        echo "startup: the study view was not measured (its window did not open)" >&2
        measured=(razo)
    fi
    run_once floor floor
    if [ ${#measured[@]} = 2 ]; then
        echo "--size=$(cat "$work/study/size")" >"$work/floor-study/args"
        run_once floor-study floor
    fi
done
floors=(floor)
[ ${#measured[@]} = 2 ] && floors+=(floor-study)
for name in "${measured[@]}" "${floors[@]}"; do
    extra=""
    [ "$name" = floor-study ] && extra=" size=$(cat "$work/study/size")"
    echo "startup $name median_ms=$(median <"$work/$name/times") max_rss_kib=$(median <"$work/$name/rss")$extra"
done
# ratio NAME FLOOR [PREFIX]
ratios() {
    awk -v n="$1" -v f="$2" -v p="${3:-ratio}" -v a="$(median <"$work/$1/times")" \
        -v b="$(median <"$work/$2/times")" -v c="$(median <"$work/$1/rss")" -v d="$(median <"$work/$2/rss")" 'BEGIN {
        printf "%s startup %s/%s = %.2f\n", p, n, f, a / b
        printf "%s peak-memory %s/%s = %.2f\n", p, n, f, c / d }'
}
ratios razo floor
if [ ${#measured[@]} = 2 ]; then
    ratios study floor-study
    ratios study floor reference
fi
