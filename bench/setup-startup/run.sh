#!/usr/bin/env bash
# Start-up to first painted window: VNDL-SETUP against the minimal Qt program, under Xvfb, in an
# empty folder (VNDL-SETUP opens "VNDL.INI" there), with hyperfine.
# Usage: run.sh SETUP_FIRST_PAINT MINIMAL_QT_WINDOW [hyperfine options...]
set -euo pipefail
setup=$(realpath "$1")
minimal=$(realpath "$2")
shift 2
if [ -z "${SETUP_BENCH_INNER:-}" ]; then
  export SETUP_BENCH_INNER=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$setup" "$minimal" "$@"
fi
export QT_QPA_PLATFORM=xcb
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$setup" >/dev/null # creates "VNDL.INI", so every measured run opens an existing one
hyperfine --warmup 5 --runs 40 -N "$@" \
  --command-name minimal-qt-window "$minimal" \
  --command-name vndl-setup "$setup"
