#!/usr/bin/env bash
# vndl-cmd running a batch file of the suite's shape, start to exit, against /bin/sh -c true in
# the same run. The tool call is replaced by /bin/true (found on PATH as "true.exe"). For
# reference, a shell that starts one program too: /bin/sh -c '/usr/bin/true; true'.
#   bash bench/vndl-cmd/run.sh [program directory]   (default: build-bench/bin, a Release build)
set -euo pipefail
bin=${1:-"$(dirname "$0")/../../build-bench/bin"}
bin=$(cd "$bin" && pwd)
work=$(mktemp -d "/tmp/vndl cmd bench XXXXXX")
trap 'rm -rf "$work"' EXIT
printf '%s\r\n' \
  '@ECHO OFF' \
  'REM  Automatic generated file by Kantil/2' \
  "$(printf 'ECHO \x9abertragung gestartet von "Kantil"')" \
  "$(printf 'ECHO Die \x9abertragung kann durch Ende/Stop abgebrochen werden !')" \
  'ECHO.' \
  "CD $work" \
  'true.exe COM1 -i  "/home/user/palm/Memo DB.pdb" "/home/user/palm/Game.prc"' \
  'EXIT' >"$work/\$tmpktl\$.cmd"
PATH=/usr/bin:/bin hyperfine -N --warmup 50 --runs 1000 --output=null \
  "'$bin/vndl-cmd' '/K $work\\\$tmpktl\$.cmd'" \
  '/bin/sh -c true' \
  "/bin/sh -c '/usr/bin/true; true'"
