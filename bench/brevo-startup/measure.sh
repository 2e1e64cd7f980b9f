#!/usr/bin/env bash
# Brevo from start to its first painted window, against the minimal Qt Widgets window and a
# window with one label and one push button, side by side under one Xvfb: median wall time to the
# first paint and median peak memory (/usr/bin/time -v), over RUNS alternating runs (default 15).
# Brevo opens "VNDL.INI" in its program directory, so it runs from a copy in an empty folder,
# where a first run creates the settings file (with two profiles) that every measured run opens.
# Usage: bench/brevo-startup/measure.sh <bench build folder, e.g. build-bench/bench>
set -euo pipefail
bench=$(realpath "${1:?bench build folder}")
runs=${RUNS:-15}
if [ -z "${INNER:-}" ]; then
  exec env INNER=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
export QT_QPA_PLATFORM=xcb
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$bench/brevo-first-paint" "$work/brevo"
(cd "$work" && ./brevo >/dev/null)
python3 - "$bench" "$work/brevo" "$runs" <<'PY'
import statistics, subprocess, sys, tempfile, time
bench, brevo, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
programs = {"minimal-qt-window": f"{bench}/minimal-qt-window",
            "label-button-window": f"{bench}/label-button-window",
            "brevo": brevo}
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
base_t = statistics.median(results["label-button-window"][0])
base_m = statistics.median(results["label-button-window"][1])
print(f"{'program':20} {'first paint ms':>15} {'peak RSS KiB':>13} "
      f"{'time x label+button':>20} {'memory x label+button':>22}")
for name, (times, mems) in results.items():
    t, m = statistics.median(times), statistics.median(mems)
    print(f"{name:20} {t:15.1f} {m:13.0f} {t / base_t:20.2f} {m / base_m:22.2f}")
PY
