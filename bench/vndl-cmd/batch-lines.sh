#!/usr/bin/env bash
# vndl-cmd reading and running a batch file of 10,000 and of 100,000 lines, start to exit, in one
# hyperfine run. The lines are REM lines and empty lines with an ECHO to nul among them, then
# EXIT: what follows each line is only REM, empty lines and EXIT, the case where a batch file
# reader that looked ahead from every line took quadratic time. Target: 100,000 at most 12x
# 10,000.
#   bash bench/vndl-cmd/batch-lines.sh [program directory]   (default: build-bench/bin)
set -euo pipefail
bin=${1:-"$(dirname "$0")/../../build-bench/bin"}
bin=$(cd "$bin" && pwd)
work=$(mktemp -d "/tmp/vndl cmd lines XXXXXX")
trap 'rm -rf "$work"' EXIT
for lines in 10000 100000; do
  {
    printf '@ECHO OFF\r\n'
    awk -v n=$((lines - 2)) 'BEGIN {
      for (i = 1; i <= n; i++) {
        if (i % 3 == 1) printf "REM  filler line %d of the batch file\r\n", i
        else if (i % 3 == 2) printf "\r\n"
        else printf "ECHO line %d > nul\r\n", i
      }
    }'
    printf 'EXIT\r\n'
  } >"$work/lines$lines.cmd"
done
hyperfine -N --warmup 3 --runs "${RUNS:-20}" --output=null \
  "'$bin/vndl-cmd' '/K $work/lines10000.cmd'" \
  "'$bin/vndl-cmd' '/K $work/lines100000.cmd'"
