#!/usr/bin/env bash
# Every window of kantil, vndl-setup, brevo and galdur, the real programs under Xvfb, read through
# the accessibility bus of a session bus of its own, as a screen reader reads them (a11y_read.py).
# Usage: a11y_e2e.sh PROGRAM_DIR INI_STORE
set -euo pipefail
program_dir=$1
ini_store=$2

if [ -z "${A11Y_E2E_INNER:-}" ]; then
  export A11Y_E2E_INNER=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- bash "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A program directory of its own: the programs find it through /proc/self/exe. Brevo has one
# profile, chosen, whose directory holds one file of each kind for the view window.
for program in kantil vndl-setup brevo galdur; do cp "$program_dir/$program" "$work/"; done
mkdir "$work/backup"
touch "$work/backup/Memo.prc" "$work/backup/Memo.pdb"
"$ini_store" "$work/VNDL.INI" BackUpProfile Demo "$work/backup/" BackUp DefaultProfile Demo

export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 VNDL_TERMINAL=none
exec /usr/bin/python3 "$(dirname "$0")/a11y_read.py" "$work"
