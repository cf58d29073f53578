#!/usr/bin/env bash
# Runs the benchmarks of a Release build and prints the ratios that matter.
#   bench/run.sh BUILD_DIR [--records=DIR] [--startup-runs=N] [--peer-runs=N] [benchmark flags...]
# --records defaults to the shared corpus beside the repository (tests/data/csa when
# that is missing); --startup-runs
# (default 7, 0 skips) is handed to startup.sh; everything else goes to razo-bench
# (for example --benchmark_filter=BM_LoadReplay).
# --peer-runs (default 3, 0 skips) times a peer move generator, the npm package
# shogiops, on the same perft as BM_Perft4; npm installs it into BUILD_DIR/peers once.
# Unless it is 0, the npm package tsshogi is also timed reading the KIF and KI2 records
# of --kif-records (default the KIF collection beside the repository, tests/data/kif
# when that is missing), the same files the BM_LoadReplayKif/Ki2 rows read, and
# fairy-stockfish (when installed) finding the mates BM_MateSet solves (peer_mate.py).
# Ratios compare CPU times of one run on one machine: each row is divided by its
# floor (a plain copy, a plain directory read, a minimal Qt window).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: run.sh BUILD_DIR [args]}" && pwd)
shift

records="$here/../../shared/corpus/real"
kif_records="$here/../../shared/corpus/kif"
startup_runs=7
peer_runs=3
args=()
for a in "$@"; do
    case "$a" in
        --records=*) records=${a#--records=} ;;
        --startup-runs=*) startup_runs=${a#--startup-runs=} ;;
        --peer-runs=*) peer_runs=${a#--peer-runs=} ;;
        --kif-records=*) kif_records=${a#--kif-records=} ;;
        *) args+=("$a") ;;
    esac
done

if [ ! -d "$records" ]; then
    echo "bench: $records is missing; using the records in tests/data/csa"
    records="$here/../tests/data/csa"
fi

[ -d "$kif_records" ] || kif_records="$here/../tests/data/kif"
export RAZO_KIF_RECORDS="$kif_records"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Three repetitions, medians reported: on a shared machine one unlucky run of a row
# would otherwise decide its ratio. A flag given on the command line comes later and wins.
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$out" "$build/razo-bench" --records="$records" \
    --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/bench.json" --benchmark_out_format=json "${args[@]}"

if [ "$startup_runs" != 0 ]; then
    echo
    if "$here/startup.sh" "$build" "$startup_runs" >"$out/startup.txt"; then
        grep -v '^ratio' "$out/startup.txt"
    else
        echo "startup: not measured (see the message above)"
        rm -f "$out/startup.txt"
    fi
fi

# The peer: perft(4) from the standard position, best CPU time of peer_runs runs.
if [ "$peer_runs" != 0 ]; then
    echo
    peers="$build/peers"
    peer_pkg="$peers/node_modules/shogiops/package.json"
    if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
        echo "peer: not measured (node and npm are needed)"
    else
        if [ ! -f "$peer_pkg" ]; then
            mkdir -p "$peers"
            npm install --prefix "$peers" shogiops@0.18.0 --no-audit --no-fund --silent >/dev/null 2>&1 ||
                echo "peer: npm could not install shogiops"
        fi
        if [ -f "$peer_pkg" ] && node "$here/peer_perft.mjs" "$peers" 4 "$peer_runs" >"$out/peer.json"; then
            echo "peer shogiops perft(4): $(cat "$out/peer.json")"
        else
            echo "peer: not measured"
            rm -f "$out/peer.json"
        fi
    fi
fi

# The peer KIF/KI2 reader on the same files as BM_LoadReplayKif/Ki2.
if [ "$peer_runs" != 0 ]; then
    if "$here/peer_kif.sh" "$build" "$kif_records" "$out/peer_kif.json"; then
        echo "peer tsshogi KIF/KI2: $(cat "$out/peer_kif.json")"
    else
        echo "peer: KIF/KI2 reader not measured"
        rm -f "$out/peer_kif.json"
    fi
fi

# The peer mate finder on the test problems BM_MateSet solves.
if [ "$peer_runs" != 0 ]; then
    if python3 "$here/peer_mate.py" "$here/../tests/data/mate/problems.txt" >"$out/peer_mate.json"; then
        echo "peer fairy-stockfish go mate: $(cat "$out/peer_mate.json")"
    else
        echo "peer: mate search not measured"
        rm -f "$out/peer_mate.json"
    fi
fi

echo
python3 - "$out/bench.json" "$out/peer.json" "$out/peer_kif.json" "$out/peer_mate.json" <<'PY'
import json, os, sys
# The median of the repetitions where there are several, else the one run.
rows = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("error_occurred"):
        continue
    if b.get("run_type") == "aggregate":
        if b.get("aggregate_name") == "median":
            rows[b["run_name"]] = b
    elif b.get("run_name", b["name"]) not in rows:
        rows[b.get("run_name", b["name"])] = b
def ratio(label, top, floor, target):
    if top in rows and floor in rows:
        r = rows[top]["cpu_time"] / rows[floor]["cpu_time"]
        print(f"ratio {label} = {r:.2f}  (aim: <= {target})")
ratio("BanReload/0 / BoardCopy", "BM_BanReload/0", "BM_BoardCopy", 2)
ratio("BanReload/1 / BoardCopy", "BM_BanReload/1", "BM_BoardCopy", 2)
ratio("StudyBoardPaint 756x810 / StudyBitmapCopy", "BM_StudyBoardPaint/756/810", "BM_StudyBitmapCopy/756/810", 2)
ratio("StudyBoardPaint 1600x1600 / StudyBitmapCopy", "BM_StudyBoardPaint/1600/1600", "BM_StudyBitmapCopy/1600/1600", 2)
ratio("FileList / ReaddirFloor", "BM_FileList/20000", "BM_ReaddirFloor/20000", 3)
if "BM_Perft4" in rows and os.path.exists(sys.argv[2]):
    peer = json.load(open(sys.argv[2]))
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[rows["BM_Perft4"].get("time_unit", "ns")]
    r = rows["BM_Perft4"]["cpu_time"] * scale / peer["best_cpu_ms"]
    print(f"ratio Perft4 / shogiops perft(4) = {r:.3f}  (aim: <= 1)")
if os.path.exists(sys.argv[3]):
    peer = json.load(open(sys.argv[3]))
    for row, kind, target in (("BM_LoadReplayKif", "kif", 50), ("BM_LoadReplayKi2", "ki2", 20)):
        if row in rows and peer.get(kind):
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[rows[row].get("time_unit", "ns")]
            r = peer[kind]["ms"] / (rows[row]["cpu_time"] * scale)
            print(f"ratio tsshogi {kind.upper()} time / {row[3:]} time = {r:.1f}  (aim: >= {target})")
if "BM_MateSet" in rows and os.path.exists(sys.argv[4]):
    peer = json.load(open(sys.argv[4]))
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[rows["BM_MateSet"].get("time_unit", "ns")]
    r = rows["BM_MateSet"]["cpu_time"] * scale / peer["ms"]
    print(f"ratio MateSet CPU / fairy-stockfish go mate CPU = {r:.3f}  (aim: <= 1)")
PY
if [ -f "$out/startup.txt" ]; then
    sed -n 's/^ratio \(.*\)/ratio \1  (aim: <= 1.3)/p' "$out/startup.txt"
fi
