#!/usr/bin/env bash
# The colours that the form data fix, measured from the screen in every window of the programs
# that has such colours: the real programs under Xvfb, once with no platform theme (light) and
# once under GTK's dark Adwaita theme through Qt's gtk3 platform theme (colours_read.py).
# Usage: colours_e2e.sh PROGRAM_DIR INI_STORE
set -euo pipefail
program_dir=$1
ini_store=$2

if [ -z "${COLOURS_E2E_INNER:-}" ]; then
  export COLOURS_E2E_INNER=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- bash "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A program directory of its own: the programs find it through /proc/self/exe. Brevo has one
# profile, chosen, whose directory holds one file of each kind for the view window.
for program in kantil vndl-setup brevo; do cp "$program_dir/$program" "$work/"; done
mkdir "$work/backup"
touch "$work/backup/Memo.prc" "$work/backup/Memo.pdb"
"$ini_store" "$work/VNDL.INI" BackUpProfile Demo "$work/backup/" BackUp DefaultProfile Demo

# The accessibility bus tells where each control lies on the screen.
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 VNDL_TERMINAL=none
exec /usr/bin/python3 "$(dirname "$0")/colours_read.py" "$work"
