#!/bin/sh
# The small disk of the tests that need a full one (cmake/QarnTesting.cmake,
# FULL_DISK): scripts/full-disk.sh mount|unmount DIR. ctest runs mount before
# the test program's tests and unmount after them. A mount left by a run that
# was interrupted is replaced; the tests fill the disk themselves.
set -u
action=$1 dir=$2
case $action in
  mount)
    mkdir -p "$dir" || exit 1
    if mountpoint -q "$dir"; then umount "$dir" || exit 1; fi
    if ! mount -t tmpfs -o size=64k,mode=0777 qarn-full-disk "$dir"; then
      echo "full-disk: cannot mount a 64 KiB tmpfs at $dir (this needs root):" \
           "the tests that need a full disk cannot run" >&2
      exit 1
    fi
    ;;
  unmount)
    if mountpoint -q "$dir"; then umount "$dir" || exit 1; fi
    ;;
  *)
    echo "usage: $0 mount|unmount DIR" >&2
    exit 2
    ;;
esac
