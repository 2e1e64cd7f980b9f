#!/usr/bin/env bash
# Start-up to first painted window: VNDL-SETUP against the minimal Qt program, side by side under
# one Xvfb, in an empty folder (VNDL-SETUP opens "VNDL.INI" there; a first run creates it, so
# every measured run opens an existing file). The two run alternately, RUNS times each (default
# 40), so that a busy machine slows both alike; the time is taken when the program reports its
# first paint. Prints the median and quartiles of each and the ratio of the medians.
# Usage: run.sh SETUP_FIRST_PAINT MINIMAL_QT_WINDOW
set -euo pipefail
setup=$(realpath "$1")
minimal=$(realpath "$2")
if [ -z "${SETUP_BENCH_INNER:-}" ]; then
  export SETUP_BENCH_INNER=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$setup" "$minimal"
fi
export QT_QPA_PLATFORM=xcb
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$setup" >/dev/null
python3 - "$minimal" "$setup" "${RUNS:-40}" <<'PY'
import statistics, subprocess, sys, time
programs = {"minimal-qt-window": sys.argv[1], "vndl-setup": sys.argv[2]}
runs = int(sys.argv[3])
times = {name: [] for name in programs}
for _ in range(3):  # warm the caches
    for path in programs.values():
        subprocess.run([path], stdout=subprocess.DEVNULL, check=True)
for _ in range(runs):
    for name, path in programs.items():
        start = time.perf_counter()
        child = subprocess.Popen([path], stdout=subprocess.PIPE, text=True)
        line = child.stdout.readline()
        elapsed = (time.perf_counter() - start) * 1000
        child.wait()
        if line.strip() != "painted":
            sys.exit(f"{name}: no first paint")
        times[name].append(elapsed)
base = statistics.median(times["minimal-qt-window"])
print(f"{'program':18} {'median ms':>10} {'q1 ms':>8} {'q3 ms':>8} {'ratio':>6}")
for name, values in times.items():
    q1, median, q3 = statistics.quantiles(values, n=4)
    print(f"{name:18} {median:10.1f} {q1:8.1f} {q3:8.1f} {median / base:6.2f}")
PY
