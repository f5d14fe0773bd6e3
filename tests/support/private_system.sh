# shellcheck shell=bash
# A private copy of this machine for tests that install packages: the root
# file system under a copy-on-write layer that is dropped at the end, with a
# network of its own in which only the loopback is up. dpkg, apt and debconf
# work on the machine's real state inside it; nothing reaches the machine.
# Sourced by scripts that run under `set -euo pipefail`.

# Runs the command after "--" inside a private copy of the machine, with the
# folders before it shared with the caller at the same paths; the first of
# them holds the copy's layers. The command is the first process of a process
# namespace of its own: whatever it leaves running ends with it. /sys and
# /dev are the machine's; /proc shows the namespace's processes; /run and /tmp
# start empty, but for shared folders below them.
run_in_private_system() {
  local shared=()
  while [ "$1" != -- ]; do
    shared+=("$1")
    shift
  done
  shift
  unshare --mount --net --pid --fork --kill-child bash -s -- "${#shared[@]}" "${shared[@]}" "$@" <<'INNER'
set -euo pipefail
count=$1
shift
shared=("${@:1:$count}")
shift "$count"
mount --make-rprivate /
layers="${shared[0]}/.layers"
mkdir "$layers"
mount -t tmpfs tmpfs "$layers"
mkdir "$layers/upper" "$layers/work" "$layers/root"
root="$layers/root"
mount -t overlay overlay -o "lowerdir=/,upperdir=$layers/upper,workdir=$layers/work" "$root"
mount -t proc proc "$root/proc"
for folder in /sys /dev; do
  mount --rbind "$folder" "$root$folder"
done
mount -t tmpfs tmpfs "$root/run"
mkdir -p "$root/run/lock"
mount -t tmpfs tmpfs "$root/tmp"
chmod 1777 "$root/tmp"
for folder in "${shared[@]}"; do
  mkdir -p "$root$folder"
  mount --bind "$folder" "$root$folder"
done
ip link set lo up
exec chroot "$root" "$@"
INNER
}
