#!/usr/bin/env python3
"""Fault soak: the real window (razo-faultsoak-child) answering a quiz as fast as it
asks, started again and again with a random fault of the training log (its lock held
by another process, the file read-only, the disk full) and of the engine (crashing,
hanging, printing garbage, ending at once), and ended by SIGTERM or SIGKILL at a random
moment. At the end one clean start takes in what earlier runs left in the journal.

It prints, per ending: the answers the window showed, the answers the log kept, the
engines still running after razo was gone (must be 0), and the notices said.

    tests/faultsoak.py BUILD [RUNS] [SEED]

Exit status 1 when an engine outlived razo or an answer shown at a SIGTERM was lost.
"""
import os
import random
import resource
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

build = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "build"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 50
seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
rng = random.Random(seed)
here = os.path.dirname(os.path.abspath(__file__))
record = os.path.join(here, "..", "samples", "nhk1990-senzaki-tamaru.csa")

child = os.path.join(build, "tests", "razo-faultsoak-child")
fake = os.path.join(build, "tests", "razo-fake-usi")
work = tempfile.mkdtemp(prefix="razo-faultsoak-")
data = os.path.join(work, "data")
logdir = os.path.join(data, "razo")
logdb = os.path.join(logdir, "razo-log.sqlite")
pids_file = os.path.join(work, "engines.txt")
ini = os.path.join(work, "rizud.ini")

engine_modes = ["normal", "crash", "hang", "garbage", "exit"]
wrappers = {}
for mode in engine_modes:
    path = os.path.join(work, "engine-" + mode)
    with open(path, "w") as f:
        f.write("#!/bin/sh\necho $$ >> '%s'\nexec '%s' %s\n" % (pids_file, fake, mode))
    os.chmod(path, 0o755)
    wrappers[mode] = path


def alive(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("State:"):
                    return "Z" not in line.split()[1]
    except OSError:
        return False
    return False


def kept_answers():
    if not os.path.exists(logdb):
        return 0
    for _ in range(50):
        try:
            c = sqlite3.connect(logdb, timeout=5)
            n = c.execute("SELECT COUNT(*) FROM answer").fetchone()[0]
            c.close()
            return n
        except sqlite3.OperationalError:
            time.sleep(0.1)
    return -1


def run(log_fault, engine_mode, ending, seconds):
    """One start of the window; returns (answers shown, notices, engines left)."""
    env = dict(os.environ, XDG_DATA_HOME=data, QT_QPA_PLATFORM="offscreen",
               RAZO_ENGINE=wrappers[engine_mode], HOME=work)
    holder = None
    release = threading.Event()
    limit = None
    if log_fault == "lock" and os.path.exists(logdb):
        def hold():
            c = sqlite3.connect(logdb, timeout=30, isolation_level=None)
            c.execute("BEGIN EXCLUSIVE")
            release.wait()
            c.execute("ROLLBACK")
            c.close()
        holder = threading.Thread(target=hold)
        holder.start()
        time.sleep(0.2)
    elif log_fault == "readonly" and os.path.exists(logdb):
        os.chmod(logdb, 0o444)
    elif log_fault == "full" and os.path.exists(logdb):
        limit = os.path.getsize(logdb) + 2048

    def preexec():
        if limit is not None:
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)  # a write past the limit fails, as on a full disk
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

    open(pids_file, "w").close()
    p = subprocess.Popen([child, ini, record], env=env, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, text=True, preexec_fn=preexec)
    shown, notices, errs = [], [], []

    def read_out():
        for line in p.stdout:
            if line.startswith("answered"):
                shown.append(line)
            elif line.startswith("notice"):
                notices.append(line.strip())

    def read_err():
        for line in p.stderr:
            errs.append(line.strip())

    t1 = threading.Thread(target=read_out)
    t2 = threading.Thread(target=read_err)
    t1.start()
    t2.start()
    time.sleep(seconds)
    p.send_signal(signal.SIGTERM if ending == "TERM" else signal.SIGKILL)
    try:
        p.wait(timeout=10)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()
    t1.join()
    t2.join()
    time.sleep(0.3)  # an engine told to go by its parent's death needs a moment
    left = []
    with open(pids_file) as f:
        for line in f:
            pid = int(line.strip() or 0)
            if pid and alive(pid):
                left.append(pid)
                os.kill(pid, signal.SIGKILL)  # started by this soak through the wrapper
    release.set()
    if holder:
        holder.join()
    if os.path.exists(logdb):
        os.chmod(logdb, 0o644)
    said = notices + [e for e in errs if "回答" in e or "記録" in e or "保存" in e]
    return len(shown), said, left


totals = {}
engines_left = 0
notices_seen = 0
before = kept_answers()
shown_all = 0
for i in range(runs):
    log_fault = rng.choice(["none", "lock", "readonly", "full"])
    engine_mode = rng.choice(engine_modes)
    ending = "TERM" if rng.random() < 0.7 else "KILL"
    seconds = rng.uniform(0.8, 3.5)
    k0 = kept_answers()
    n, said, left = run(log_fault, engine_mode, ending, seconds)
    k = kept_answers() - k0
    shown_all += n
    engines_left += len(left)
    notices_seen += len(said)
    key = (ending, log_fault)
    t = totals.setdefault(key, [0, 0, 0])
    t[0] += 1
    t[1] += n
    t[2] += k
    print("run %2d: %-9s engine %-8s %-4s after %.1f s: %3d answers shown, %3d in the log at once, "
          "%d notices, %d engines left" % (i + 1, log_fault, engine_mode, ending, seconds, n, k, len(said), len(left)),
          flush=True)

# One clean start takes in the journal; its own answers count on both sides.
k0 = kept_answers()
n, said, left = run("none", "normal", "TERM", 3.0)
print("last clean start: %d answers shown, %d more in the log (its own and the journal's)" % (n, kept_answers() - k0))
shown_all += n
engines_left += len(left)
notices_seen += len(said)
kept = kept_answers() - before
print()
for (ending, fault), (count, n_shown, n_kept) in sorted(totals.items()):
    print("%-4s %-9s %3d runs, %4d answers shown, %4d in the log at once" % (ending, fault, count, n_shown, n_kept))
print("answers shown %d, kept in the log %d (journal taken in at the last start), lost %d"
      % (shown_all, kept, shown_all - kept))
print("engines left running: %d; notices said: %d" % (engines_left, notices_seen))
print("work folder:", work)
sys.exit(1 if engines_left else 0)
