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
# when that is missing), the same files the BM_LoadReplayKif/Ki2 rows read, and the
# CSA records of --records that BM_LoadReplay reads, and
# fairy-stockfish (when installed) finding the mates BM_MateSet solves (peer_mate.py).
# Ratios compare CPU times of one run on one machine: each row is divided by its
# floor (a plain copy, a plain directory read, a minimal Qt window) or set against its
# peer, and printed with its target and "pass" or "MISS".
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
sound_pid=""
cleanup() {
    [ -n "$sound_pid" ] && kill "$sound_pid" 2>/dev/null && wait "$sound_pid" 2>/dev/null
    rm -rf "$out"
}
trap cleanup EXIT

# The sound latency row needs an audio output. Where PulseAudio is installed, one
# server of our own with a null sink stands in for the speakers (a machine's own
# server is never touched: the runtime folder is ours); without it that row is skipped.
if command -v pulseaudio >/dev/null; then
    mkdir -p -m 700 "$out/pulse"
    XDG_RUNTIME_DIR="$out" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm \
        -L "module-null-sink sink_name=bench" -L module-native-protocol-unix >"$out/pulse.log" 2>&1 &
    sound_pid=$!
    for _ in $(seq 1 100); do
        [ -S "$out/pulse/native" ] && break
        sleep 0.05
    done
else
    echo "bench: pulseaudio is not installed; the sound latency row is skipped"
fi

# Three repetitions, medians reported: on a shared machine one unlucky run of a row
# would otherwise decide its ratio. A flag given on the command line comes later and wins.
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$out" RAZO_ENGINE_SFENS="$out/engine_sfens.txt" "$build/razo-bench" --records="$records" \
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

# The peer reader on the same files as BM_LoadReplayKif/Ki2 and BM_LoadReplay (CSA).
if [ "$peer_runs" != 0 ]; then
    if "$here/peer_kif.sh" "$build" "$kif_records" "$out/peer_kif.json" "$records"; then
        echo "peer tsshogi KIF/KI2/CSA: $(cat "$out/peer_kif.json")"
    else
        echo "peer: KIF/KI2/CSA reader not measured"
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
    # And on the tsume set BM_TsumeSet solves.
    if python3 "$here/peer_mate.py" "$here/../tests/data/mate/tsume.txt" >"$out/peer_tsume.json"; then
        echo "peer fairy-stockfish go mate (tsume set): $(cat "$out/peer_tsume.json")"
    else
        echo "peer: tsume set not measured"
        rm -f "$out/peer_tsume.json"
    fi
fi

# The engine driven directly on the positions BM_EngineNpsRazo searched through razo.
if [ -s "$out/engine_sfens.txt" ]; then
    if python3 "$here/peer_usi.py" "$out/engine_sfens.txt" >"$out/peer_usi.json"; then
        echo "peer fairy-stockfish driven directly: $(cat "$out/peer_usi.json")"
    else
        echo "peer: the engine driven directly was not measured"
        rm -f "$out/peer_usi.json"
    fi
fi

echo
python3 - "$out/bench.json" "$out/peer.json" "$out/peer_kif.json" "$out/peer_mate.json" "$out/startup.txt" "$out/peer_usi.json" "$out/peer_tsume.json" <<'PY'
import json, os, re, sys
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
def peer(i):
    return json.load(open(sys.argv[i])) if os.path.exists(sys.argv[i]) else None
def ms(row):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[rows[row].get("time_unit", "ns")]
    return rows[row]["cpu_time"] * scale
# Every target is printed with its verdict; a ratio is "at most" (<=) or "at least" (>=).
def verdict(label, r, op, target, digits=2):
    ok = r <= target if op == "<=" else r >= target
    print(f"ratio {label} = {r:.{digits}f}  (target {op} {target}: {'pass' if ok else 'MISS'})")
def ratio(label, top, floor, target):
    if top in rows and floor in rows:
        verdict(label, rows[top]["cpu_time"] / rows[floor]["cpu_time"], "<=", target)
ratio("BanReload/0 / BoardCopy", "BM_BanReload/0", "BM_BoardCopy", 2)
ratio("BanReload/1 / BoardCopy", "BM_BanReload/1", "BM_BoardCopy", 2)
ratio("BanReloadShown / BoardCopy", "BM_BanReloadShown", "BM_BoardCopy", 2)
ratio("StudyRedraw/0 / StudyCopy/0 (880x940)", "BM_StudyRedraw/0", "BM_StudyCopy/0", 2)
ratio("StudyRedraw/1 / StudyCopy/1 (1600x1600)", "BM_StudyRedraw/1", "BM_StudyCopy/1", 2)
ratio("FileList / ReaddirFloor", "BM_FileList/20000", "BM_ReaddirFloor/20000", 3)
p = peer(2)
if "BM_Perft4" in rows and p:
    verdict("Perft4 / shogiops perft(4)", ms("BM_Perft4") / p["best_cpu_ms"], "<=", 1, 3)
p = peer(3)
if p:
    for row, kind, target in (("BM_LoadReplayKif", "kif", 70), ("BM_LoadReplayKi2", "ki2", 30),
                              ("BM_LoadReplay", "csa", 100)):
        if row in rows and p.get(kind):
            verdict(f"tsshogi {kind.upper()} time / {row[3:]} time", p[kind]["ms"] / ms(row), ">=", target, 1)
p = peer(4)
if "BM_MateSet" in rows and p:
    verdict("MateSet CPU / fairy-stockfish go mate CPU", ms("BM_MateSet") / p["ms"], "<=", 1, 3)
if os.path.exists(sys.argv[5]):
    for line in open(sys.argv[5]):
        m = re.match(r"ratio (.*) = ([0-9.]+)$", line.strip())
        if m:
            verdict(m.group(1), float(m.group(2)), "<=", 1.3)
# Rows run a fixed number of times carry it in their name ("/iterations:1/real_time").
def row(name):
    return next((b for k, b in rows.items() if k == name or k.startswith(name + "/")), None)
nps, lag = row("BM_EngineNpsRazo"), row("BM_EngineRecordLag")
p = peer(6)
if nps and p and p.get("nps"):
    verdict("nodes/s through razo / driven directly", nps["nps"] / p["nps"], ">=", 0.95, 3)
if lag:
    verdict("longest event-loop stall during a record analysis (ms)", lag["max_lag_ms"], "<=", 50, 0)
oto = row("BM_KomaOtoLatency/0")
if oto:
    print(f"sound latency, loaded beforehand: median {oto['median_ms']:.1f} ms, worst {oto['worst_ms']:.1f} ms")
    verdict("worst sound latency after the move (ms)", oto["worst_ms"], "<=", 50, 1)
cold = row("BM_KomaOtoLatency/1")
if cold:
    print(f"sound latency, loaded by the first play: median {cold['median_ms']:.1f} ms, worst {cold['worst_ms']:.1f} ms")
late = row("BM_EngineVerdictLatency")
if late:
    for key, what in (("median_ms", "median"), ("worst_ms", "worst"), ("outside_median_ms", "median, moves outside the lines"),
                      ("outside_worst_ms", "worst, moves outside the lines")):
        verdict(f"verdict after the click, {what} (ms)", late[key], "<=", 300, 0)
ratio("DrillJosekiTree / DrillMainLines (10,000 nodes against 10,000 moves)", "BM_DrillJosekiTree", "BM_DrillMainLines", 1)
p = peer(7)
if "BM_TsumeSet" in rows and p:
    verdict("TsumeSet CPU / fairy-stockfish go mate CPU", ms("BM_TsumeSet") / p["ms"], "<=", 1, 3)
PY
