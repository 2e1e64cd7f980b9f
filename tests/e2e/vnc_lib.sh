# shellcheck shell=bash
# Helpers of the tests of the served display (scripts/serve-vnc.sh), sourced by them. The test
# sets work (its folder), prog (a program directory), mark, port and source_dir, and has fail.

# The local addresses that listen on a port, as /proc/net/tcp{,6} shows them (ports in hex).
listening() { # port
  { cat /proc/net/tcp; cat /proc/net/tcp6 2>/dev/null || true; } |
    awk -v port="$(printf '%04X' "$1")" '$4 == "0A" && $2 ~ ":" port "$" { print $2 }'
}

# A port that nothing listens on, so that tests run at the same time do not collide.
free_port() {
  local candidate
  for _ in $(seq 50); do
    candidate=$((20000 + RANDOM % 20000))
    [ -z "$(listening "$candidate")" ] && echo "$candidate" && return 0
  done
  return 1
}

# Waits until the command succeeds, at most about $wait_limit tenths of a second (default 300).
# The command is run anew each time: a condition that counts something is a function.
wait_for() {
  for _ in $(seq "${wait_limit:-300}"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The processes whose environment holds the word, given to run.sh as VNC_E2E_RUN=word: whatever
# the served display started inherits it.
marked() { # word
  grep -lzx "VNC_E2E_RUN=$1" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 || true
}

# Each process of the list with its command line, for a failure's message.
described() { # pids
  local pid
  for pid in $1; do
    printf '%s: %s; ' "$pid" "$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
  done
}

# Ends what is left of a run by its ids (for a test that failed halfway).
end_marked() { # word
  local pid
  for pid in $(marked "$1"); do
    [ "$pid" != $$ ] && kill -KILL "$pid" 2>/dev/null
  done
  true
}

# Clicks at x y of a window's client area, as a user does: press and release.
click() { # window x y
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# A program directory at $prog with brevo and vndl-cmd, a pilot-xfer that notes each start of
# the stand-in in $work/starts and each end in $work/ends, a handheld on COM3 with one database,
# and settings for it: Brevo backs the handheld up into $work/backup and waits for a key after
# each transfer.
brevo_program_dir() { # program_dir ini_store
  mkdir -p "$prog" "$work/files"
  cp "$1/brevo" "$1/vndl-cmd" "$prog/"
  cp "$1/pilot-xfer" "$prog/pilot-xfer-stand-in"
  cat >"$prog/pilot-xfer" <<END
#!/bin/sh
echo start >>"$work/starts"
status=0
"$prog/pilot-xfer-stand-in" "\$@" || status=\$?
echo end >>"$work/ends"
exit \$status
END
  chmod +x "$prog/pilot-xfer"
  printf 'memo database' >"$work/files/MemoDB.pdb"
  (cd "$prog" && ./pilot-xfer-stand-in COM3 -i ../files/MemoDB.pdb) >/dev/null
  "$2" "$prog/VNDL.INI" General COMPORT COM3 General COMSPEED 57600 BackUp PauseAfterTransfer 1 \
    BackUpProfile Daily "$work/backup" BackUp DefaultProfile Daily
}

# Starts "run.sh brevo" in the background from the folder given, as a service would start it on a
# machine without a display: nothing in its environment but PATH (and the sanitizers' settings of
# a test build), so no HOME and no DISPLAY; the program directory $prog already built, a display
# key in $work/xauth, temporary files in $work/tmp (what a run ended by SIGKILL leaves stays
# there) and the mark VNC_E2E_RUN=$mark. Sets run to its id and, once the display is served,
# DISPLAY, XAUTHORITY and main (Brevo's window).
start_brevo() { # folder
  local keep=() name display
  for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    [ -n "${!name:-}" ] && keep+=("$name=${!name}")
  done
  mkdir -p -m 700 "$work/runtime" "$work/tmp"
  (cd "$1" && exec setsid env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin "${keep[@]}" \
    XAUTHORITY="$work/xauth" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp" \
    VNDL_PROGRAM_DIR="$prog" VNDL_VNC_PORT="$port" VNC_E2E_RUN="$mark" \
    bash "$source_dir/scripts/run.sh" brevo) >"$work/run.log" 2>&1 &
  run=$!
  wait_for served || fail "the display was not served"
  display=$(sed -n 's/.*(X display \(:[0-9]*\)).*/\1/p' "$work/run.log")
  [ -n "$display" ] || fail "no display named"
  export DISPLAY=$display XAUTHORITY=$work/xauth
  main=$(timeout 30 xdotool search --sync --onlyvisible --name '^Brevo$' | head -n1)
  [ -n "$main" ] || fail "no Brevo window on $display"
  marked "$mark" | grep -qx "$(xdotool getwindowpid "$main")" ||
    fail "Brevo's process does not carry the mark"
}
served() {
  kill -0 "$run" 2>/dev/null || fail "run.sh ended early"
  grep -q 'ends when its program' "$work/run.log"
}

# True when the number of session terminal windows shown is n.
terminals_shown() { # n
  [ "$(xdotool search --onlyvisible --name "^$prog/vndl-cmd\$" 2>/dev/null | wc -l)" -eq "$1" ]
}

# True when the stand-in has ended n times.
transfers_ended() { # n
  [ "$(cat "$work/ends" 2>/dev/null | wc -l)" -eq "$1" ]
}

# True when nothing carries the mark any more.
nothing_marked() { [ -z "$(marked "$mark")" ]; }

# Clicks "Close Brevo" (Left 0, Bottom 32, 321 x 30 in the client area of 642 x 260). The
# display may end with Brevo before xdotool has let go of it: ended_with tells whether it ended.
close_brevo() { click "$main" 160 213 2>/dev/null || true; }

# Waits until run.sh has ended with the status given, then until nothing of the served display
# is left running (at most 5 s), and checks that the port is free.
ended_with() { # status
  timeout 30 tail --pid="$run" -f /dev/null || fail "run.sh did not end"
  local status=0
  wait "$run" || status=$?
  run=
  [ "$status" -eq "$1" ] || fail "run.sh ended with $status, not $1"
  wait_limit=50 wait_for nothing_marked ||
    fail "left running: $(described "$(marked "$mark")")"
  [ -z "$(listening "$port")" ] || fail "port $port is still in use"
}
