#!/usr/bin/env bash
# Start-up to first painted window: Galdur against the minimal Qt program, under one Xvfb, in
# alternating runs (so that a change in the machine's load hits both alike): median wall time
# from the start of the process to its "painted" report, over RUNS runs each (default 40).
# Galdur opens "VNDL.INI" in its own program directory, so it runs from a copy in an empty
# folder, where a first run creates the settings file that every measured run then opens.
# Usage: bench/galdur-startup/run.sh <bench build folder, e.g. build-bench/bench>
set -euo pipefail
bench=$(realpath "${1:?bench build folder}")
runs=${RUNS:-40}
if [ -z "${GALDUR_BENCH_INNER:-}" ]; then
  export GALDUR_BENCH_INNER=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$bench"
fi
export QT_QPA_PLATFORM=xcb
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$bench/galdur-first-paint" "$work/galdur"
"$work/galdur" >/dev/null
python3 - "$bench/minimal-qt-window" "$work/galdur" "$runs" <<'PY'
import statistics, subprocess, sys, time
programs = {"minimal-qt-window": sys.argv[1], "galdur": sys.argv[2]}
runs = int(sys.argv[3])
times = {name: [] for name in programs}
for run in range(runs + 3):
    for name, path in programs.items():
        start = time.perf_counter()
        child = subprocess.Popen([path], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = child.stdout.readline()
        elapsed = (time.perf_counter() - start) * 1000
        child.wait()
        if line.strip() != "painted":
            sys.exit(f"{name}: no first paint")
        if run >= 3:  # the first runs warm the caches
            times[name].append(elapsed)
base = statistics.median(times["minimal-qt-window"])
print(f"{'program':20} {'median ms':>10} {'min ms':>8} {'stdev ms':>9} {'ratio':>6}")
for name, t in times.items():
    m = statistics.median(t)
    print(f"{name:20} {m:10.1f} {min(t):8.1f} {statistics.stdev(t):9.1f} {m / base:6.2f}")
PY
