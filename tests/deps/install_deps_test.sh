#!/usr/bin/env bash
# scripts/install-deps.sh on a machine where every package is missing (dpkg-query and apt-get
# stand in for the real ones, on a PATH of their own):
# - as root it installs, without recommendations, what "run" names, or that and more for "test";
# - as another user without sudo it installs nothing and says what to run as root, then which
#   command to run again: the one the user ran (VNDL_RERUN, from test.sh and run.sh), or itself.
# Usage: install_deps_test.sh SOURCE_DIR
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
# A copy that nobody can read too: the checkout may lie in a folder of root's alone (/root).
script=$work/install-deps.sh
cp "$1/scripts/install-deps.sh" "$script"
chmod 644 "$script"
fail() {
  echo "FAIL: $*"
  exit 1
}

# A PATH with only what the script needs from the system, and no sudo.
mkdir "$work/path"
for command in bash sort grep id; do ln -s "$(command -v "$command")" "$work/path/$command"; done
printf '#!/bin/sh\nexit 1\n' >"$work/path/dpkg-query"
printf '#!/bin/sh\necho "$*" >>"%s/apt-get.log"\n' "$work" >"$work/path/apt-get"
chmod 755 "$work/path/dpkg-query" "$work/path/apt-get"
touch "$work/apt-get.log"
chmod 666 "$work/apt-get.log"

run() { # root|nobody|self purpose [VAR=value...]: runs the script, its output in $work/out, its
  # exit code in $status
  : >"$work/apt-get.log"
  local as=()
  [ "$1" = nobody ] && as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  status=0
  "${as[@]}" env -i PATH="$work/path" "${@:3}" bash "$script" "$2" >"$work/out" 2>&1 || status=$?
}

run_list=$(bash "$script" --list run)
test_list=$(bash "$script" --list test)
grep -qx xterm <<<"$run_list" || fail "run does not name xterm: $run_list"
! grep -qx libgtest-dev <<<"$run_list" || fail "run names what only the tests need"
for p in $run_list; do grep -qx "$p" <<<"$test_list" || fail "test lacks $p"; done

if [ "$(id -u)" -eq 0 ]; then
  for purpose in run test; do
    run root "$purpose"
    [ "$status" -eq 0 ] || fail "as root, $purpose: exit code $status: $(cat "$work/out")"
    list=$(bash "$script" --list "$purpose" | tr '\n' ' ')
    [ "$(head -n1 "$work/apt-get.log")" = "update -qq" ] ||
      fail "as root, $purpose: no apt-get update first: $(cat "$work/apt-get.log")"
    grep -qxF -- "install -y -qq --no-install-recommends ${list% }" "$work/apt-get.log" ||
      fail "as root, $purpose: not installed as expected: $(cat "$work/apt-get.log")"
  done
fi

user=self
[ "$(id -u)" -eq 0 ] || [ "$(id -un)" = nobody ] && user=nobody
for rerun in "" "bash scripts/run.sh galdur"; do
  run "$user" run ${rerun:+"VNDL_RERUN=$rerun"}
  [ "$status" -eq 1 ] || fail "without sudo: exit code $status"
  [ ! -s "$work/apt-get.log" ] || fail "without sudo, apt-get ran: $(cat "$work/apt-get.log")"
  grep -q "sudo is not installed" "$work/out" || fail "no word on sudo: $(cat "$work/out")"
  grep -qF "apt-get update && apt-get install --no-install-recommends $(tr '\n' ' ' <<<"$run_list" |
    sed 's/ $//')" "$work/out" || fail "not told what to run as root: $(cat "$work/out")"
  grep -qxF "then run ${rerun:-bash $script run} again." "$work/out" ||
    fail "not told what to run again: $(cat "$work/out")"
done
echo ok
