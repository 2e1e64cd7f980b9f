#!/usr/bin/env bash
# Runs a program of the suite on a virtual X display and serves that display over VNC, for a
# machine without a display of its own (a server reached over SSH, a container). The program's
# windows and its sessions' terminal windows both show there. Ends when the program ends, with
# its exit code.
# Usage: scripts/serve-vnc.sh PROGRAM [ARGUMENTS...]
# Environment:
#   VNDL_VNC_PORT     the VNC port (default 5900)
#   VNDL_VNC_LISTEN   the address to listen on (default localhost: only this machine can connect)
#   ~/.vnc/passwd     a VNC password (made with "x11vnc -storepasswd"), asked for when present
set -euo pipefail
port=${VNDL_VNC_PORT:-5900}
listen=${VNDL_VNC_LISTEN:-localhost}
case "$port" in
  '' | *[!0-9]*)
    echo "VNDL_VNC_PORT must be a port number, not '$port'" >&2
    exit 2
    ;;
esac
if [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  echo "VNDL_VNC_PORT must be a port number from 1 to 65535, not $port" >&2
  exit 2
fi

if [ -z "${VNDL_VNC_INNER:-}" ]; then
  # xvfb-run finds a free display and puts its key into the user's X authority file, so that
  # only this user's programs can open the display.
  export VNDL_VNC_INNER=1
  auth=${XAUTHORITY:-$HOME/.Xauthority}
  exec xvfb-run -a -f "$auth" -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
unset VNDL_VNC_INNER

vnc=(x11vnc -display "$DISPLAY" -auth "$XAUTHORITY" -rfbport "$port" -forever -shared -quiet)
if [ "$listen" = localhost ]; then
  vnc+=(-localhost)
else
  vnc+=(-listen "$listen")
fi
if [ -f "$HOME/.vnc/passwd" ]; then
  vnc+=(-rfbauth "$HOME/.vnc/passwd")
else
  vnc+=(-nopw)
fi

log=$(mktemp)
vnc_pid=
trap '[ -n "$vnc_pid" ] && kill "$vnc_pid" 2>/dev/null; rm -f "$log"' EXIT
"${vnc[@]}" >"$log" 2>&1 &
vnc_pid=$!
# x11vnc reports PORT=n once it listens.
until grep -q '^PORT=' "$log"; do
  if ! kill -0 "$vnc_pid" 2>/dev/null; then
    cat "$log" >&2
    echo "x11vnc could not serve port $port (in use? choose another with VNDL_VNC_PORT)" >&2
    exit 1
  fi
  sleep 0.1
done

host=$(hostname 2>/dev/null || echo this-machine)
echo "The suite is served over VNC on $listen port $port (X display $DISPLAY)."
if [ "$listen" = localhost ]; then
  echo "Connect from your own computer through an SSH tunnel:"
  echo "  ssh -N -L $port:localhost:$port ${USER:-$(id -un)}@$host"
  echo "then point a VNC viewer at localhost port $port (TigerVNC: vncviewer localhost::$port)."
else
  echo "Point a VNC viewer at $host port $port."
fi
if [ ! -f "$HOME/.vnc/passwd" ]; then
  echo "No VNC password is set: every user of this machine can connect. Set one with" \
    "x11vnc -storepasswd (it is kept in ~/.vnc/passwd)."
fi
echo "The suite ends when its program's window is closed."

status=0
"$@" || status=$?
exit "$status"
