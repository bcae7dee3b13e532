#!/usr/bin/env bash
# Fuzzes the keyed-file library with libFuzzer: scripts/fuzz.sh [seconds] [jobs]
# Configures build/fuzz with clang (ASan, UBSan), seeds the corpus with sound
# files from the fixture writer, and runs keyfile_fuzz for the given time
# (default 60 s). Findings land in build/fuzz/findings.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QARN_BUILD:-$root/build}/fuzz
seconds=${1:-60}
jobs=${2:-1}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQARN_FUZZ=ON -DQARN_TESTS=OFF -DQARN_SANITIZE=ON >/dev/null
cmake --build "$build" --target keyfile_fuzz keyfile_fuzz_seeds >/dev/null

corpus=$build/corpus findings=$build/findings
mkdir -p "$corpus" "$findings"
"$build/bin/keyfile_fuzz_seeds" "$corpus"
cd "$findings"
args=(-artifact_prefix="$findings/" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 "$corpus")
if [ "$jobs" -gt 1 ]; then
  args=(-jobs="$jobs" -workers="$jobs" "${args[@]}")
fi
exec "$build/bin/keyfile_fuzz" "${args[@]}"
