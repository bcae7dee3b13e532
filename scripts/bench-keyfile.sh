#!/usr/bin/env bash
# Builds the keyed-file benchmarks without sanitizers (build/bench) and runs
# them against SQLite: scripts/bench-keyfile.sh [reads|inserts] [record counts...]
# (reads: default 10000 100000; inserts: default 1000 10000 100000; with
# neither word, both run with their defaults).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QARN_BUILD:-$root/build}/bench
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQARN_SANITIZE=OFF -DQARN_TESTS=OFF >/dev/null
cmake --build "$build" --target keyfile_bench keyfile_insert_bench >/dev/null
case "${1:-}" in
  reads) shift; exec "$build/bin/keyfile_bench" "$build/work" "$@" ;;
  inserts) shift; exec "$build/bin/keyfile_insert_bench" "$build/work" "$@" ;;
  *) "$build/bin/keyfile_bench" "$build/work" "$@"; exec "$build/bin/keyfile_insert_bench" "$build/work" ;;
esac
