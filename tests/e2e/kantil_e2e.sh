#!/usr/bin/env bash
# Kantil end to end: the real program in a copy of the program directory, started with two files
# under Xvfb; Install pressed with xdotool; vndl-cmd runs the batch file and pilot-xfer puts the
# files on the simulated handheld. Afterwards both files are on the handheld, "kantil.palm" is
# empty (0 bytes) and Kantil ended with exit code 0.
# Usage: kantil_e2e.sh <program directory>
set -euo pipefail
bin=${1:?program directory}

if [ -z "${KANTIL_E2E_INNER:-}" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/bin" "$work/files"
  cp "$bin/kantil" "$bin/vndl-cmd" "$bin/pilot-xfer" "$work/bin/"
  exec 3>&1
  KANTIL_E2E_INNER=1 WORK="$work" xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$bin"
  exit $?
fi

fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/screen_lib.sh"
unset QT_QPA_PLATFORM # a real X display this time
export VNDL_TERMINAL=none
export COMSPEC="$WORK/bin/vndl-cmd"
first="$WORK/files/Memo.pdb"
second="$WORK/files/my app.prc"
printf 'memo database' > "$first"
printf 'application with a blank in its name' > "$second"

"$WORK/bin/kantil" "$first" "$second" > "$WORK/session.log" 2>&1 &
kantil=$!

window=""
for _ in $(seq 1 200); do
  window=$(xdotool search --onlyvisible --name '^Kantil$' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  kill -0 "$kantil" 2>/dev/null || fail "kantil ended before its window showed"
  sleep 0.1
done
[ -n "$window" ] || { kill "$kantil"; fail "no window named Kantil"; }
wait_painted "$window" || { kill "$kantil"; fail "the Kantil window was never painted"; }

# "  Install": Left 160, Bottom 16, 177 x 52 in the 336 x 335 client area.
xdotool mousemove --window "$window" 248 293 click 1

status=""
for _ in $(seq 1 300); do
  if ! kill -0 "$kantil" 2>/dev/null; then
    wait "$kantil" && status=0 || status=$?
    break
  fi
  sleep 0.1
done
if [ -z "$status" ]; then
  kill "$kantil"
  cat "$WORK/session.log" >&2
  fail "kantil did not end after Install"
fi

cat "$WORK/session.log"
[ "$status" -eq 0 ] || fail "exit code $status"
handheld="$WORK/bin/handheld/COM1/databases"
cmp -s "$first" "$handheld/Memo.pdb" || fail "Memo.pdb is not on the handheld"
cmp -s "$second" "$handheld/my app.prc" || fail "'my app.prc' is not on the handheld"
[ -f "$WORK/bin/kantil.palm" ] || fail "no kantil.palm"
[ ! -s "$WORK/bin/kantil.palm" ] || fail "kantil.palm is not empty"
grep -q 'pilot-xfer.exe COM1 -i  "' "$WORK/bin/\$tmpktl\$.cmd" || fail "batch file without the files"
echo "PASS: both files installed, kantil.palm empty, exit code 0"
