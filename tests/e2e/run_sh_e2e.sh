#!/usr/bin/env bash
# run.sh started from a folder of the user's, on a display, with a program directory already
# built: kantil, brevo and galdur work in that folder, so that relative names count from there;
# vndl-setup works in the program directory, so that it edits the "VNDL.INI" that brevo and
# galdur read there. No settings file comes into being in the user's folder.
# Usage: run_sh_e2e.sh SOURCE_DIR PROGRAM_DIR
set -euo pipefail
source_dir=$1
program_dir=$2

if [ -z "${RUN_SH_E2E_INNER:-}" ]; then
  export RUN_SH_E2E_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() {
  echo "FAIL ($program): $*"
  cat "$work/run.log"
  exit 1
}

prog=$work/prog
start=$work/start
mkdir -p "$prog" "$start"
mkdir -m 700 "$work/runtime"
for program in kantil brevo galdur vndl-setup vndl-cmd; do cp "$program_dir/$program" "$prog/"; done

# program: the folder it works in.
while read -r program folder; do
  (cd "$start" && exec env -u QT_QPA_PLATFORM -u COMSPEC VNDL_PROGRAM_DIR="$prog" \
    XDG_RUNTIME_DIR="$work/runtime" bash "$source_dir/scripts/run.sh" "$program") \
    >"$work/run.log" 2>&1 &
  pid=$!
  # run.sh ends by starting the program in its own place, so the program has its id.
  [ -n "$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -n1)" ] ||
    fail "no window of $program"
  [ "$(readlink "/proc/$pid/exe")" = "$prog/$program" ] || fail "run.sh did not start $program"
  works_in=$(readlink "/proc/$pid/cwd")
  case "$folder" in
    start) expected=$start ;;
    program-directory) expected=$prog ;;
  esac
  [ "$works_in" = "$expected" ] || fail "works in $works_in, not in $expected"
  kill "$pid"
  wait "$pid" || true
  pid=
done <<'TABLE'
kantil start
brevo start
galdur start
vndl-setup program-directory
TABLE
program=all
[ -z "$(ls -A "$start")" ] || fail "the user's folder holds: $(ls -A "$start")"
[ -f "$prog/VNDL.INI" ] || fail "no VNDL.INI in the program directory"
echo "ok"
