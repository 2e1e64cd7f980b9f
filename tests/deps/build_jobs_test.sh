#!/usr/bin/env bash
# The number of build jobs that run.sh and test.sh use: CMAKE_BUILD_PARALLEL_LEVEL when set, one
# per core when not; anything but a positive number is refused with a message.
# Usage: build_jobs_test.sh SOURCE_DIR
set -euo pipefail
script=$1/scripts/build-jobs.sh
failed=0
# value ("unset" for none) | exit code | output
while IFS='|' read -r value code expected; do
  if [ "$value" = unset ]; then
    output=$(env -u CMAKE_BUILD_PARALLEL_LEVEL bash "$script" 2>&1) && status=0 || status=$?
  else
    output=$(CMAKE_BUILD_PARALLEL_LEVEL=$value bash "$script" 2>&1) && status=0 || status=$?
  fi
  if [ "$status" != "$code" ] || [[ "$output" != $expected ]]; then
    echo "FAIL: '$value' gave $status '$output', expected $code '$expected'"
    failed=1
  fi
done <<EOF_CASES
unset|0|$(nproc)
3|0|3
12|0|12
0|2|*must be a number of jobs*
-1|2|*must be a number of jobs*
four|2|*must be a number of jobs, not 'four'*
EOF_CASES
[ "$failed" -eq 0 ] && echo ok
exit "$failed"
