#!/bin/bash
# Installs the build into a fresh prefix, as the package does: the sample records must
# land in share/razo/samples, the installed razo-check must pass them, and the
# installed program, started for the first time in an empty home folder, must open
# them (the folder it saves at close is theirs, not the source tree's).
# Usage: install_samples.sh BUILD_DIR SOURCE_SAMPLES_DIR
set -u

if [ -z "${RAZO_SAMPLES_INNER:-}" ]; then
    if ! command -v Xvfb >/dev/null || ! command -v xwininfo >/dev/null; then
        echo "SKIP: Xvfb or xwininfo missing"
        exit 77
    fi
    work=$(mktemp -d)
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
    DISPLAY=":$(head -n 1 "$work/display")" RAZO_SAMPLES_INNER=1 bash "$0" "$1" "$2" "$work"
    exit $?
fi

build="$1"
source_samples="$2"
work="$3"
prefix="$work/prefix"
samples="$prefix/share/razo/samples"

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.txt" 2>&1; then
    echo "FAIL: cmake --install"
    cat "$work/install.txt"
    exit 1
fi
count=0
for f in "$source_samples"/*; do
    name=$(basename "$f")
    if ! cmp -s "$f" "$samples/$name"; then
        echo "FAIL: $name is not installed in $samples"
        exit 1
    fi
    count=$((count + 1))
done
if [ "$count" -lt 5 ]; then
    echo "FAIL: only $count files in $source_samples"
    exit 1
fi

records=("$samples"/*.csa "$samples"/*.kif "$samples"/*.kifu "$samples"/*.ki2)
if ! "$prefix/bin/razo-check" "${records[@]}" >"$work/check.txt"; then
    echo "FAIL: the installed razo-check refuses a sample"
    cat "$work/check.txt"
    exit 1
fi

# A first start: an empty home, and no shared data folder but the program's own prefix.
home="$work/home"
mkdir -p "$home"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
export XDG_DATA_DIRS="$work/no-data" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
"$prefix/bin/razo" >"$work/out.txt" 2>&1 &
pid=$!
found=""
for _ in $(seq 1 600); do  # up to 60 s: a loaded machine starts a debug build slowly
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
kill -TERM "$pid"
wait "$pid"
# The prefix's bin folder is writable, so the settings are saved beside the program.
folder=$(sed -n 2p "$prefix/bin/rizud.ini" 2>/dev/null | tr -d '\r')
if [ "$folder" != "\"$samples\"" ]; then
    echo "FAIL: the first start opened $folder, not \"$samples\""
    cat "$work/out.txt"
    exit 1
fi
echo "PASS: $count files installed, razo-check passes them, the first start opens $samples"
