#!/usr/bin/env bash
# Start-up to first painted window: Galdur against the minimal Qt program, under Xvfb, with
# hyperfine. Galdur opens "VNDL.INI" in its own program directory, so it runs from a copy in an
# empty folder that holds a settings file.
# Usage: run.sh GALDUR_FIRST_PAINT MINIMAL_QT_WINDOW [hyperfine options...]
set -euo pipefail
galdur=$(realpath "$1")
minimal=$(realpath "$2")
shift 2
if [ -z "${GALDUR_BENCH_INNER:-}" ]; then
  export GALDUR_BENCH_INNER=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$galdur" "$minimal" "$@"
fi
export QT_QPA_PLATFORM=xcb
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$galdur" "$work/galdur"
cd "$work"
./galdur # creates the settings file, so every measured run opens an existing one
hyperfine --warmup 5 --runs 40 -N "$@" \
  --command-name minimal-qt-window "$minimal" \
  --command-name galdur "$work/galdur"
