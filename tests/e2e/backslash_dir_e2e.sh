#!/usr/bin/env bash
# The real programs under Xvfb, each in a program directory "a\b" that holds the suite, beside a
# real folder "a/b" that the system would take for it: that folder holds settings, a list file
# and tools of its own, each tool leaving a mark when it runs. Kantil, Brevo, Galdur and
# VNDL-SETUP refuse such a program directory at their start, in the "Critical Error" box that says
# why, read through the accessibility bus (backslash_dir_read.py); answered, each ends with exit
# code 1. Afterwards "a/b" is as it was, no tool ran, and "a\b" holds only the suite.
# Usage: backslash_dir_e2e.sh PROGRAM_DIR INI_STORE
set -euo pipefail
export LC_ALL=C.UTF-8
program_dir=$1
ini_store=$2

if [ -z "${BACKSLASH_DIR_E2E_INNER:-}" ]; then
  export BACKSLASH_DIR_E2E_INNER=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- bash "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
suite="$work/pd/a\\b"
decoy="$work/pd/a/b"
marks="$work/marks"

fail() {
  echo "FAIL: $*"
  exit 1
}

# Every file below the folder with its checksum.
snapshot() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 -r sha256sum); }

mkdir -p "$suite" "$decoy" "$marks" "$work/start"
for program in kantil brevo galdur vndl-setup vndl-cmd pilot-xfer install-user; do
  cp "$program_dir/$program" "$suite/"
done
# The decoy: settings that name a profile and a port, a list with an entry, and tools that
# leave a mark when anything runs them.
"$ini_store" "$decoy/VNDL.INI" General COMPORT COM7 General COMSPEED 9600 \
  BackUpProfile Planted "$work/start/" BackUp DefaultProfile Planted
printf '/planted.prc\r\n' >"$decoy/kantil.palm"
for tool in pilot-xfer install-user; do
  printf '#!/bin/sh\ntouch "%s/%s"\n' "$marks" "$tool" >"$decoy/$tool.exe"
  chmod +x "$decoy/$tool.exe"
done
suite_before=$(snapshot "$suite")
decoy_before=$(snapshot "$decoy")

export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 VNDL_TERMINAL=none
export COMSPEC="$suite/vndl-cmd"
/usr/bin/python3 "$(dirname "$0")/backslash_dir_read.py" "$suite" "$work/start" ||
  fail "the programs' starts (above)"

[ "$(snapshot "$decoy")" = "$decoy_before" ] || fail "the folder a/b changed"
[ -z "$(ls -A "$marks")" ] || fail "a tool in a/b ran: $(ls -A "$marks")"
[ -z "$(ls -A "$work/start")" ] || fail "the start folder holds: $(ls -A "$work/start")"
[ "$(snapshot "$suite")" = "$suite_before" ] ||
  fail "the program directory a\\b holds: $(ls -A "$suite" | tr '\n' ' ')"
echo "ok"
