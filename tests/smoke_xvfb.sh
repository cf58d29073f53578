#!/bin/bash
# Runs the real program on a virtual X server: its window must appear with the
# documented client width, and a termination request must close it the normal way,
# saving rizud.ini beside the program. Usage: smoke_xvfb.sh path/to/razo
set -u

if [ -z "${RAZO_SMOKE_INNER:-}" ]; then
    if ! command -v Xvfb >/dev/null || ! command -v xwininfo >/dev/null; then
        echo "SKIP: Xvfb or xwininfo missing"
        exit 77
    fi
    work=$(mktemp -d)
    cp "$1" "$work/razo" || exit 1
    # The server picks a free display itself and writes its number to fd 3, so two
    # runs at once (or a stale lock file) never collide.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.txt" &
    xvfb=$!
    trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
    for _ in $(seq 1 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    if [ ! -s "$work/display" ]; then
        echo "FAIL: Xvfb did not start"
        cat "$work/xvfb.txt"
        exit 1
    fi
    DISPLAY=":$(head -n 1 "$work/display")" RAZO_SMOKE_INNER=1 bash "$0" "$work"
    exit $?
fi

work="$1"
cd "$work" || exit 1
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
./razo >"$work/out.txt" 2>&1 &
pid=$!

found=""
for _ in $(seq 1 200); do  # up to 20 s
    if xwininfo -root -tree 2>/dev/null | grep -q '"razo": ("razo" "razo")'; then
        found=yes
        break
    fi
    sleep 0.1
done
if [ -z "$found" ]; then
    echo "FAIL: no window named razo appeared"
    kill "$pid" 2>/dev/null
    cat "$work/out.txt"
    exit 1
fi

width=$(xwininfo -root -tree | grep '"razo": ("razo" "razo")' | sed -E 's/.* ([0-9]+)x[0-9]+\+.*/\1/')
if [ "$width" != "533" ]; then
    echo "FAIL: window width $width, expected 533"
    kill "$pid" 2>/dev/null
    exit 1
fi

kill -TERM "$pid"
wait "$pid"
rc=$?
if [ "$rc" != 0 ]; then
    echo "FAIL: exit status $rc after SIGTERM"
    cat "$work/out.txt"
    exit 1
fi
if [ ! -f "$work/rizud.ini" ]; then
    echo "FAIL: rizud.ini was not written"
    exit 1
fi
lines=$(tr -cd '\n' <"$work/rizud.ini" | wc -c)
if [ "$lines" != 7 ] || ! head -n 1 "$work/rizud.ini" | grep -q $'^500\r$'; then
    echo "FAIL: rizud.ini is not the seven-line first-run file:"
    cat -A "$work/rizud.ini"
    exit 1
fi
echo "PASS: window shown, closed on SIGTERM, rizud.ini written"
