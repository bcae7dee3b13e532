#!/usr/bin/env bash
# A small full-disk file system for the Win32 keyed-file tests, set up and
# taken down by ctest around them:
#   scripts/full-disk.sh mount DIR    a tmpfs of 64 KiB at DIR (root only;
#                                     without root nothing is mounted and the
#                                     tests that need it skip themselves)
#   scripts/full-disk.sh umount DIR
set -uo pipefail
action=$1 dir=$2
case "$action" in
  mount)
    mkdir -p "$dir"
    mountpoint -q "$dir" && umount "$dir"
    [ "$(id -u)" = 0 ] || { echo "full-disk: not root, $dir stays an ordinary directory"; exit 0; }
    mount -t tmpfs -o size=64k none "$dir" || echo "full-disk: no tmpfs could be mounted at $dir"
    ;;
  umount)
    if mountpoint -q "$dir"; then umount "$dir"; fi
    ;;
  *) echo "usage: $0 mount|umount DIR" >&2; exit 2 ;;
esac
exit 0
