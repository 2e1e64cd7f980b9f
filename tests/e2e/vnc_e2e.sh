#!/usr/bin/env bash
# Where there is no display, scripts/serve-vnc.sh serves the suite over VNC: Kantil runs there
# with one file; the VNC server answers on 127.0.0.1 only; Install is clicked and the session's
# terminal window shows on the same display beside Kantil; when Kantil ends, the VNC server ends
# too and the script ends with Kantil's exit code.
# Usage: vnc_e2e.sh SOURCE_DIR PROGRAM_DIR
set -euo pipefail
source_dir=$1
program_dir=$2
source "$(dirname "$0")/vnc_lib.sh"
source "$(dirname "$0")/screen_lib.sh"

work=$(mktemp -d)
serve=
# serve-vnc.sh runs in a process group of its own, so that a failed run ends Xvfb and all.
trap '[ -n "$serve" ] && kill -- -"$serve" 2>/dev/null; rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  echo "--- serve-vnc.sh:"
  cat "$work/serve.log"
  exit 1
}

port=$(free_port) || fail "no free port"

# The program directory, with a pilot-xfer that waits for a word from this test before it runs
# the stand-in, so that the session's terminal window stays while it is looked for.
mkdir -p "$work/bin" "$work/home" "$work/files"
cp "$program_dir/kantil" "$program_dir/vndl-cmd" "$work/bin/"
cp "$program_dir/pilot-xfer" "$work/bin/pilot-xfer-stand-in"
cat >"$work/bin/pilot-xfer" <<EOF
#!/bin/sh
while [ ! -e "$work/go" ]; do sleep 0.1; done
exec "$work/bin/pilot-xfer-stand-in" "\$@"
EOF
chmod +x "$work/bin/pilot-xfer"
printf 'memo database' >"$work/files/Memo.pdb"

cd "$work/bin"
setsid env -u DISPLAY -u WAYLAND_DISPLAY -u XAUTHORITY -u QT_QPA_PLATFORM -u VNDL_TERMINAL \
  HOME="$work/home" COMSPEC="$work/bin/vndl-cmd" VNDL_VNC_PORT="$port" \
  bash "$source_dir/scripts/serve-vnc.sh" ./kantil "$work/files/Memo.pdb" >"$work/serve.log" 2>&1 &
serve=$!
for _ in $(seq 300); do
  grep -q 'vncviewer localhost::' "$work/serve.log" && break
  kill -0 "$serve" 2>/dev/null || fail "serve-vnc.sh ended early"
  sleep 0.1
done
grep -qF "ssh -N -L $port:localhost:$port " "$work/serve.log" || fail "no tunnel command printed"

# Only the local host can connect, and a VNC server answers there.
addresses=$(listening "$port")
[ -n "$addresses" ] || fail "nothing listens on port $port"
for address in $addresses; do
  case "$address" in
    0100007F:* | 00000000000000000000000001000000:*) ;;
    *) fail "port $port listens on $address, not on the local host only" ;;
  esac
done
exec 3<>"/dev/tcp/127.0.0.1/$port"
read -r -t 10 -n 12 banner <&3 || true
exec 3<&-
[[ "$banner" == "RFB 003.00"* ]] || fail "no VNC server on port $port (it said '$banner')"

# The display that serve-vnc.sh named, with the key it put into the user's X authority file.
display=$(sed -n 's/.*(X display \(:[0-9]*\)).*/\1/p' "$work/serve.log")
[ -n "$display" ] || fail "no display named"
export DISPLAY=$display XAUTHORITY=$work/home/.Xauthority
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Kantil$' | head -n1)
[ -n "$window" ] || fail "no Kantil window on $display"
wait_painted "$window" || fail "the Kantil window was never painted"
# "  Install": Left 160, Bottom 16, 177 x 52 in the 336 x 335 client area.
xdotool mousemove --window "$window" 248 293 click 1
terminal=$(timeout 30 xdotool search --sync --onlyvisible --name "^$work/bin/vndl-cmd\$" | head -n1)
[ -n "$terminal" ] || fail "no session terminal window on $display"
import -window root "$work/screen.png"
xdotool search --onlyvisible --name '^Kantil$' >/dev/null || fail "Kantil is not shown beside it"

touch "$work/go"
status=0
timeout 60 tail --pid="$serve" -f /dev/null || fail "serve-vnc.sh did not end with Kantil"
wait "$serve" || status=$?
serve=
[ "$status" -eq 0 ] || fail "serve-vnc.sh ended with $status"
cmp -s "$work/files/Memo.pdb" "$work/bin/handheld/COM1/databases/Memo.pdb" ||
  fail "Memo.pdb is not on the handheld"
[ -z "$(listening "$port")" ] || fail "the VNC server still listens after Kantil ended"
echo "ok"
