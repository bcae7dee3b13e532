#!/usr/bin/env bash
# Builds the keyed-file benchmark without sanitizers (build/bench) and runs it
# against SQLite: scripts/bench-keyfile.sh [record counts...] (default 10000 100000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QARN_BUILD:-$root/build}/bench
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQARN_SANITIZE=OFF -DQARN_TESTS=OFF >/dev/null
cmake --build "$build" --target keyfile_bench >/dev/null
exec "$build/bin/keyfile_bench" "$build/work" "$@"
