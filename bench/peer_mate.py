#!/usr/bin/env python3
# Times fairy-stockfish (Debian's package) finding the mates of the test problems:
# for each problem "go mate N" with N the problem's length in moves, one engine process
# for the whole set. Prints one JSON line: {"ms": the engine's CPU time for the set
# (from /proc, user and system, as the benchmark rows give CPU time), "wall_ms": the
# wall time from "go" to "bestmove" summed, "solved": problems where it reported a mate no longer than the problem's,
# "same": those where it was of the problem's length with a listed first move, "of":
# problems}. The engine plays ordinary shogi: its mates may include quiet moves, so it
# can find a shorter mate than the checks-only one a tsume asks for. USI reports the
# mate in plies. Exit 1 when the engine is missing.
#   bench/peer_mate.py PROBLEMS [ENGINE]
import json, os, sys, time

from usi_engine import Engine

problems_file = sys.argv[1]
engine = sys.argv[2] if len(sys.argv) > 2 else "/usr/games/fairy-stockfish"
problems = []
for line in open(problems_file, encoding="utf-8"):
    cells = [c.strip() for c in line.split("|")]
    if line.startswith("#") or len(cells) != 4:
        continue
    problems.append((cells[0], int(cells[1]), cells[2], cells[3].split()))

try:
    e = Engine(engine, ["UCI_Variant value shogi", "Threads value 1"])
except FileNotFoundError:
    print("peer: fairy-stockfish is not installed", file=sys.stderr)
    sys.exit(1)
send, wait_for = e.send, e.wait_for
def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
cpu_start = cpu_seconds(e.pid)
total = 0.0
solved = same = 0
for name, plies, sfen, first in problems:
    send("usinewgame")
    send("position sfen " + sfen)
    send("isready")
    wait_for("readyok")
    moves = (plies + 1) // 2
    start = time.perf_counter()
    send(f"go mate {moves}")
    score = None
    while True:
        line = e.readline()
        if " score mate " in line:
            score = int(line.split(" score mate ")[1].split()[0])
        if line.startswith("bestmove"):
            best = line.split()[1]
            break
    total += time.perf_counter() - start
    if score is not None and 0 < score <= plies:
        solved += 1
        same += score == plies and best in first
    else:
        print(f"peer: {name}: no mate reported (bestmove {best})", file=sys.stderr)
cpu = cpu_seconds(e.pid) - cpu_start
send("quit")
e.p.wait(timeout=10)
print(json.dumps({"ms": round(cpu * 1000, 2), "wall_ms": round(total * 1000, 2), "solved": solved, "same": same, "of": len(problems)}))
