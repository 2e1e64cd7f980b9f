#!/usr/bin/env bash
# Programs from start to their first painted window, side by side under one Xvfb: median wall
# time to the first paint and median peak memory (/usr/bin/time -v), over RUNS alternating runs
# (default 15), and each one's ratios to the first program. Without programs: Kantil against a
# minimal Qt Widgets window.
# Usage: bench/startup/measure.sh <bench build folder, e.g. build-bench/bench> [NAME=PATH ...]
set -euo pipefail
bench=${1:?bench build folder}
runs=${RUNS:-15}
if [ -z "${INNER:-}" ]; then
  exec env INNER=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
export QT_QPA_PLATFORM=xcb
shift
[ $# -gt 0 ] || set -- "minimal-qt-window=$bench/minimal-qt-window" "kantil=$bench/kantil-first-paint"
python3 - "$runs" "$@" <<'PY'
import os, statistics, subprocess, sys, tempfile, time
runs = int(sys.argv[1])
programs = dict(arg.split("=", 1) for arg in sys.argv[2:])
results = {name: ([], []) for name in programs}
for _ in range(runs):
    for name, path in programs.items():
        with tempfile.NamedTemporaryFile() as report:
            start = time.perf_counter()
            child = subprocess.Popen(["/usr/bin/time", "-v", "-o", report.name, path],
                                     stdout=subprocess.PIPE, text=True)
            line = child.stdout.readline()
            painted = time.perf_counter() - start
            child.wait()
            if line.strip() != "painted":
                sys.exit(f"{name}: no first paint")
            rss = next(int(l.split(":")[1]) for l in open(report.name)
                       if "Maximum resident set size" in l)
        results[name][0].append(painted * 1000)
        results[name][1].append(rss)
first = next(iter(programs))
base_t = statistics.median(results[first][0])
base_m = statistics.median(results[first][1])
print(f"{'program':20} {'first paint ms':>15} {'peak RSS KiB':>13} {'time x':>7} {'memory x':>9}")
for name, (times, mems) in results.items():
    t, m = statistics.median(times), statistics.median(mems)
    print(f"{name:20} {t:15.1f} {m:13.0f} {t / base_t:7.2f} {m / base_m:9.2f}")
PY
