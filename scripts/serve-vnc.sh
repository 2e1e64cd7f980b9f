#!/usr/bin/env bash
# Runs a program of the suite on a virtual X display and serves that display over VNC, for a
# machine without a display of its own (a server reached over SSH, a container). The program's
# windows and its sessions' terminal windows both show there. A small window manager gives a
# window the keyboard when it is clicked, as on any desktop, so that a key pressed in a session's
# terminal window reaches that session and never the program; it draws no frames and leaves every
# window where the window itself asks to be. Ends when the program ends, with its exit code;
# however it ends (its own button, a signal to this script, sessions left open), everything
# started here has ended and the port is free when this script returns.
# Usage: scripts/serve-vnc.sh PROGRAM [ARGUMENTS...]   (the program runs in the current folder)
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
[ $# -gt 0 ] || {
  echo "usage: $0 PROGRAM [ARGUMENTS...]" >&2
  exit 2
}

# The user's home folder holds the display's key and the VNC password. A service or "env -i"
# sets no HOME: the home folder is then the one the user database names, and everything here
# gets it as HOME, as a login would set it. Where there is none, the key stays in a private
# folder of this script and no password is looked for.
home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6 || true)}
[ -n "$home" ] && [ -d "$home" ] || home=
[ -n "${HOME:-}" ] || [ -z "$home" ] || export HOME=$home
password_file=${home:+$home/.vnc/passwd}

# Processes started here, in the order they were started; all are ended, the last first.
started=()
program=
display=
stopped() { # pid: true once the process has ended (a zombie left for wait counts as ended)
  local stat
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 0
  stat=${stat##*) }
  [ "${stat%% *}" = Z ]
}
end_process() { # pid: asks it to end, and forces it when it has not within 3 s
  kill -TERM "$1" 2>/dev/null || true
  for _ in $(seq 30); do
    stopped "$1" && break
    sleep 0.1
  done
  stopped "$1" || kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
clean_up() {
  local status=$?
  trap '' HUP INT TERM
  # The program first, so that its sessions end with it; then the VNC server while the display
  # is still there, since x11vnc may block its signals while it loses the display; the display
  # last.
  [ -n "$program" ] && end_process "$program"
  local i=${#started[@]}
  while [ "$i" -gt 0 ]; do
    i=$((i - 1))
    end_process "${started[i]}"
  done
  [ -n "$display" ] && [ -f "$auth" ] && xauth -f "$auth" remove "$display" >/dev/null 2>&1
  [ -n "$private" ] && rm -rf "$private"
  exit "$status"
}
private=
trap clean_up EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
private=$(mktemp -d)
auth=${XAUTHORITY:-${home:+$home/.Xauthority}}
auth=${auth:-$private/Xauthority}

# Each helper started here gets a parent-death signal, so that it ends at once even when this
# script is killed outright (SIGKILL).

# The display: Xvfb picks a free number itself and writes it once it takes connections. Only
# clients with its key can connect; the key never shows on a command line. The server takes
# every key of its own key file, whatever display the file names.
cookie=$(mcookie)
xauth -f "$private/server-key" source - <<<"add :0 . $cookie" 2>/dev/null
setpriv --pdeathsig KILL Xvfb -displayfd 3 -nolisten tcp -auth "$private/server-key" \
  -screen 0 1280x1024x24 3>"$private/display" >"$private/xvfb.log" 2>&1 &
started+=($!)
until [ -n "$display" ]; do
  read -r number 2>/dev/null <"$private/display" && display=:$number
  if [ -z "$display" ] && stopped "${started[0]}"; then
    cat "$private/xvfb.log" >&2
    echo "Xvfb could not start a display" >&2
    exit 1
  fi
  [ -n "$display" ] || sleep 0.1
done
xauth -f "$auth" source - <<<"add $display . $cookie" 2>/dev/null
export DISPLAY=$display XAUTHORITY=$auth

# The window manager, with a configuration of its own: a click (any button) on a window gives it
# the keyboard and raises it, a new window gets the keyboard, no keys or desktop menus of its
# own, no frames or borders, and a window that gives its place keeps it.
cat >"$private/openbox.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus>
    <focusNew>yes</focusNew>
    <followMouse>no</followMouse>
    <focusLast>yes</focusLast>
  </focus>
  <placement><policy>Smart</policy><center>yes</center></placement>
  <theme><keepBorder>no</keepBorder></theme>
  <desktops><number>1</number></desktops>
  <margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>
  <keyboard></keyboard>
  <mouse>
    <context name="Client">
      <mousebind button="Left" action="Press">
        <action name="Focus"/><action name="Raise"/>
      </mousebind>
      <mousebind button="Middle" action="Press">
        <action name="Focus"/><action name="Raise"/>
      </mousebind>
      <mousebind button="Right" action="Press">
        <action name="Focus"/><action name="Raise"/>
      </mousebind>
    </context>
  </mouse>
  <applications>
    <application class="*"><decor>no</decor></application>
  </applications>
</openbox_config>
EOF
# It says when it manages the display by a signal to this script. Its log goes to the private
# folder, not to the user's cache.
wm_ready=false
trap 'wm_ready=true' USR1
setpriv --pdeathsig KILL env XDG_CACHE_HOME="$private" openbox --sm-disable \
  --config-file "$private/openbox.xml" --startup "sh -c 'kill -USR1 $$'" \
  >"$private/openbox.log" 2>&1 &
started+=($!)
until $wm_ready; do
  if stopped "${started[1]}"; then
    cat "$private/openbox.log" >&2
    echo "the window manager could not start on $display" >&2
    exit 1
  fi
  sleep 0.1
done

vnc=(x11vnc -display "$display" -auth "$auth" -rfbport "$port" -forever -shared -quiet)
if [ "$listen" = localhost ]; then
  vnc+=(-localhost)
else
  vnc+=(-listen "$listen")
fi
if [ -n "$password_file" ] && [ -f "$password_file" ]; then
  vnc+=(-rfbauth "$password_file")
else
  vnc+=(-nopw)
fi
setpriv --pdeathsig KILL "${vnc[@]}" >"$private/x11vnc.log" 2>&1 &
started+=($!)
# x11vnc reports PORT=n once it listens.
until grep -q '^PORT=' "$private/x11vnc.log"; do
  if stopped "${started[2]}"; then
    cat "$private/x11vnc.log" >&2
    echo "x11vnc could not serve port $port (in use? choose another with VNDL_VNC_PORT)" >&2
    exit 1
  fi
  sleep 0.1
done

host=$(hostname 2>/dev/null || echo this-machine)
echo "The suite is served over VNC on $listen port $port (X display $display)."
if [ "$listen" = localhost ]; then
  echo "Connect from your own computer through an SSH tunnel:"
  echo "  ssh -N -L $port:localhost:$port ${USER:-$(id -un 2>/dev/null || id -u)}@$host"
  echo "then point a VNC viewer at localhost port $port (TigerVNC: vncviewer localhost::$port)."
else
  echo "Point a VNC viewer at $host port $port."
fi
if [ -z "$password_file" ]; then
  echo "No VNC password is set, and without a home folder (HOME) none can be: every user of" \
    "this machine can connect."
elif [ ! -f "$password_file" ]; then
  echo "No VNC password is set: every user of this machine can connect. Set one with" \
    "x11vnc -storepasswd (it is kept in ~/.vnc/passwd)."
fi
echo "The suite ends when its program's window is closed."

# The program runs in the background so that a signal to this script is taken at once; it keeps
# this script's standard input, and Ctrl-C and Ctrl-\ act on it (and on its sessions) as when it
# runs in the foreground.
(
  trap - INT QUIT
  exec "$@"
) <&0 &
program=$!
status=0
wait "$program" || status=$?
program=
exit "$status"
