#!/usr/bin/env python3
# The engine driven directly by a script, for the client's overhead: the same positions
# as BM_EngineNpsRazo (one SFEN a line), one "position sfen" and "go nodes N" each on one
# thread, nodes per second of wall time from "go" to "bestmove" with the nodes of the last
# info line. Prints one JSON line {"nps": ..., "positions": ...}. Exit 1 when the engine is
# missing.
#   bench/peer_usi.py SFENS_FILE [NODES] [ENGINE]
import json, sys, time

from usi_engine import Engine

sfens = [l.strip() for l in open(sys.argv[1], encoding="utf-8") if l.strip()]
nodes_each = int(sys.argv[2]) if len(sys.argv) > 2 else 300000
engine = sys.argv[3] if len(sys.argv) > 3 else "/usr/games/fairy-stockfish"
if not sfens:
    print("peer: no positions", file=sys.stderr)
    sys.exit(1)
try:
    e = Engine(engine, ["Threads value 1", "Hash value 64", "MultiPV value 1"])  # as declared by fairy-stockfish
except FileNotFoundError:
    print("peer: fairy-stockfish is not installed", file=sys.stderr)
    sys.exit(1)
send = e.send
send("usinewgame")
total_nodes, total_s = 0, 0.0
for sfen in sfens:
    send("position sfen " + sfen)
    start = time.perf_counter()
    send("go nodes %d" % nodes_each)
    last = 0
    while True:
        line = e.readline()
        words = line.split()
        if words and words[0] == "info" and "nodes" in words:
            i = words.index("nodes")
            if i + 1 < len(words) and words[i + 1].isdigit():
                last = int(words[i + 1])
        if words and words[0] == "bestmove":
            break
    total_s += time.perf_counter() - start
    total_nodes += last
send("quit")
e.p.wait(timeout=5)
print(json.dumps({"nps": total_nodes / total_s if total_s else 0, "positions": len(sfens)}))
