#!/usr/bin/env bash
# Proves the README's test command on a fresh machine: makes a minimal Debian 12 root (mmdebstrap,
# variant minbase, from Debian's packages), copies the checkout's committed tree into it, runs
# `bash scripts/test.sh` there as root with an environment as bare as a new system's (no locale
# variables, the default PATH), and removes the root again. Takes the better part of half an hour;
# it is run by hand, not in CI.
# Usage (as root): scripts/prove-fresh-debian.sh [commit]     default: HEAD
# Environment: VNDL_PROVE_DIR, the folder the root is made in (default /var/tmp), and
# CMAKE_BUILD_PARALLEL_LEVEL, handed on to test.sh.
# Exit code: that of test.sh in the root; 2 when the root could not be made.
set -euo pipefail
cd "$(dirname "$0")/.."
commit=${1:-HEAD}

if [ "$(id -u)" -ne 0 ]; then
  echo "$0 makes a root with mmdebstrap and mounts into it: run it as root." >&2
  exit 2
fi
# What this proof needs beyond the suite's own packages.
tools=()
command -v mmdebstrap >/dev/null || tools+=(mmdebstrap)
command -v git >/dev/null || tools+=(git)
if [ ${#tools[@]} -gt 0 ]; then
  echo "Installing ${tools[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${tools[@]}"
fi
git rev-parse --verify -q "$commit^{commit}" >/dev/null || {
  echo "$0: no commit named $commit" >&2
  exit 2
}

root=$(mktemp -d "${VNDL_PROVE_DIR:-/var/tmp}/vndl-fresh.XXXXXX")
mounted=() # innermost first
child=
# Unmounts what was mounted, innermost first, and removes the root; a root that still has
# something mounted is left standing rather than deleted through the mount.
cleanup() {
  set +e
  local m
  # The run inside the root ends first, all of it, so that nothing holds the mounts.
  if [ -n "$child" ]; then
    kill -TERM -- -"$child" 2>/dev/null || kill -TERM "$child" 2>/dev/null
    wait "$child" 2>/dev/null
  fi
  for m in "${mounted[@]}"; do
    umount "$m" 2>/dev/null || umount -l "$m"
  done
  if grep -q " $root/" /proc/self/mounts; then
    echo "$0: still mounted below $root; left in place" >&2
    return
  fi
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

started=$SECONDS
elapsed() { printf '%d min %02d s' $(((SECONDS - started) / 60)) $(((SECONDS - started) % 60)); }

echo "== Making a minimal Debian 12 root in $root"
# mmdebstrap wants an empty or missing target.
rmdir "$root"
if ! mmdebstrap --variant=minbase --quiet bookworm "$root"; then
  mkdir -p "$root"
  exit 2
fi
echo "   made in $(elapsed)"

echo "== Copying $(git rev-parse --short "$commit") into /root/vindel"
mkdir "$root/root/vindel"
git archive "$commit" | tar -x -C "$root/root/vindel"
# Name resolution for apt inside the root, as a fresh machine has it.
cp -L /etc/resolv.conf "$root/etc/resolv.conf"

for m in proc sys dev dev/pts dev/shm; do
  case $m in
    proc) mount -t proc proc "$root/proc" ;;
    sys) mount -t sysfs sysfs "$root/sys" ;;
    *) mount --bind "/$m" "$root/$m" ;;
  esac
  mounted=("$root/$m" "${mounted[@]}")
done

echo "== bash scripts/test.sh in the root, with a clean environment"
test_started=$SECONDS
keep=()
[ -n "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ] && keep+=("CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL")
# In a process group of its own, which an interrupted run ends as a whole.
setsid --wait chroot "$root" /usr/bin/env -i HOME=/root \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "${keep[@]}" \
  /bin/bash -c 'cd /root/vindel && bash scripts/test.sh' </dev/null &
child=$!
code=0
wait "$child" || code=$?
child=
echo "== test.sh exited $code after $(((SECONDS - test_started) / 60)) min $(((SECONDS - test_started) % 60)) s; $(elapsed) in all"
exit $code
