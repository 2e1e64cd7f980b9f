#!/usr/bin/env bash
# The real galdur under Xvfb in a program directory of its own, with the real vndl-cmd and the
# stand-in install-user, and a "VNDL.INI" that names COM2 at 115200. The simulated handheld holds
# two databases, installed with the stand-in pilot-xfer, so that its free memory is less than its
# RAM. Get Pilot Info is clicked as a user does; afterwards the batch file and the tool's output
# are in the program directory, each value label shows text where it showed none, the free value
# is RAM less the databases and is shown apart from the RAM value, and Close ends the program
# with 0.
# Usage: galdur_e2e.sh PROGRAM_DIR INI_STORE
set -euo pipefail
program_dir=$1
ini_store=$2

if [ -z "${GALDUR_E2E_INNER:-}" ]; then
  export GALDUR_E2E_INNER=1
  export QT_QPA_PLATFORM=xcb # the tests' default is offscreen; here the window is real
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

. "$(dirname "$0")/screen_lib.sh"

fail() {
  echo "FAIL: $*"
  [ -f "$work/session.log" ] && { echo "--- galdur and its session:"; cat "$work/session.log"; }
  exit 1
}

work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# The program directory: the programs are copies, since each finds its directory through
# /proc/self/exe.
for program in galdur vndl-cmd install-user pilot-xfer; do cp "$program_dir/$program" "$work/"; done
"$ini_store" "$work/VNDL.INI" General COMPORT COM2 General COMSPEED 115200
mkdir -p "$work/handheld/COM2"
cat >"$work/handheld/COM2/device.ini" <<'INI'
user=Galdur Tester
userid=31337
rom=4194304
ram=8388608
card=TestCard
maker=Vindel Works
INI
# Two databases of 40000 and 24576 bytes: 8388608 - 64576 = 8324032 bytes free.
mkdir -p "$work/install"
head -c 40000 /dev/zero >"$work/install/MemoDB.pdb"
head -c 24576 /dev/zero >"$work/install/Rechner.prc"
PILOTRATE=115200 "$work/pilot-xfer" COM2 -i "$work/install/MemoDB.pdb" "$work/install/Rechner.prc" \
  >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "the databases were not installed"; }

cd /
COMSPEC="$work/vndl-cmd" VNDL_TERMINAL=none "$work/galdur" >"$work/session.log" 2>&1 &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Galdur$' | head -n1)
[ -n "$window" ] || fail "no Galdur window"
wait_painted "$window" || fail "the Galdur window was never painted"
import -window "$window" "$work/before.png"

# Get Pilot Info: Left 219, Bottom 54, 145 x 30 in the client area of 369 x 233.
xdotool mousemove --window "$window" 291 164 click 1
for _ in $(seq 150); do
  [ -s "$work/\$getgd\$.tmp" ] && break
  sleep 0.1
done
[ -s "$work/\$getgd\$.tmp" ] || fail "no \$getgd\$.tmp written"
# Regions (width x height + left + top, in the client area) around each value label.
regions=(72x28+286+35 72x28+286+67 72x28+286+99 110x28+78+35 110x28+78+67 110x28+94+142 110x28+78+174)
# Pixels of a region that differ between the screenshots before and after.
changed_in() {
  local pixels
  pixels=$(compare -metric AE "$work/before.png[$1]" "$work/after.png[$1]" null: 2>&1 || true)
  echo "${pixels%% *}"
}
# The session ends, the labels are set and painted: every value label shows text.
all_shown() {
  local region
  for region in "${regions[@]}"; do
    [ "$(changed_in "$region")" -gt 20 ] 2>/dev/null || return 1
  done
}
for _ in $(seq 300); do
  import -window "$window" "$work/after.png"
  all_shown && break
  sleep 0.1
done

# The batch file, as the settings ask for.
batch=$(tr -d '\r' <"$work/\$tmpgd\$.cmd")
grep -qx 'SET PILOTRATE=H115200' <<<"$batch" || fail "no high rate line in: $batch"
grep -qx 'install-user.exe COM2 > \$getgd\$.tmp' <<<"$batch" || fail "no tool line in: $batch"
grep -qx "CD $work" <<<"$batch" || fail "no CD line in: $batch"

# The tool's output holds the simulated handheld's values.
output=$(tr -d '\r' <"$work/\$getgd\$.tmp")
for expected in ' Card #0 has 4194304 bytes of ROM, and 8388608 bytes of RAM (8324032 of that is free)' \
  " It is called 'TestCard', and was made by 'Vindel Works'." \
  'Pilot user Galdur Tester' 'UserID 31337'; do
  grep -qF -- "$expected" <<<"$output" || fail "'$expected' not in the tool's output: $output"
done

# The window changed, and each of the seven value labels shows text where it showed none.
changed=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)
[ "${changed%% *}" -gt 0 ] 2>/dev/null || fail "the window did not change ($changed)"
for region in "${regions[@]}"; do
  pixels=$(changed_in "$region")
  [ "$pixels" -gt 20 ] 2>/dev/null || fail "no value shown in $region ($pixels)"
done

# The free value is not the RAM value: the two labels, at the same place in their rows and in the
# same font, differ where they would be alike if both showed the same text.
ram=$(compare -metric AE "$work/after.png[56x16+288+73]" "$work/after.png[56x16+288+105]" null: 2>&1 || true)
[ "${ram%% *}" -gt 0 ] 2>/dev/null || fail "the free value looks like the RAM value ($ram)"

# Close: Left 219, Bottom 14, 145 x 30.
xdotool mousemove --window "$window" 291 204 click 1
status=0
timeout 30 tail --pid="$pid" -f /dev/null || fail "galdur did not end"
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "galdur ended with $status"
[ -f "$work/\$tmpgd\$.cmd" ] || fail "the batch file is gone"
echo "ok"
