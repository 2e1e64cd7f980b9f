#!/usr/bin/env bash
# Start-up to first painted window: Galdur against the minimal Qt program, alternating, under one
# Xvfb, with hyperfine. Galdur opens "VNDL.INI" in its own program directory, so it runs from a
# copy in an empty folder, where a first run creates the settings file that every measured run
# then opens.
# Usage: bench/galdur-startup/run.sh <bench build folder, e.g. build-bench/bench> [hyperfine options]
set -euo pipefail
bench=$(realpath "${1:?bench build folder}")
shift
if [ -z "${GALDUR_BENCH_INNER:-}" ]; then
  export GALDUR_BENCH_INNER=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$bench" "$@"
fi
export QT_QPA_PLATFORM=xcb
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$bench/galdur-first-paint" "$work/galdur"
"$work/galdur" >/dev/null
hyperfine --warmup 5 --runs "${RUNS:-40}" -N "$@" \
  --command-name minimal-qt-window "$bench/minimal-qt-window" \
  --command-name galdur "$work/galdur"
