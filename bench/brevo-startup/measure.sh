#!/usr/bin/env bash
# Brevo from start to its first painted window, against a window with one label and one push
# button (what any window with text costs; the ratios are to it) and the minimal Qt Widgets
# window, through bench/startup/measure.sh. Brevo opens "VNDL.INI" in its program directory, so
# it runs from a copy in a folder of its own, where a first run creates the settings file that
# every measured run opens.
# Usage: bench/brevo-startup/measure.sh <bench build folder, e.g. build-bench/bench>
set -euo pipefail
bench=$(realpath "${1:?bench build folder}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$bench/brevo-first-paint" "$work/brevo"
bash "$(dirname "$0")/../startup/measure.sh" "$bench" \
  "label-button-window=$bench/label-button-window" \
  "minimal-qt-window=$bench/minimal-qt-window" "brevo=$work/brevo"
