#!/usr/bin/env bash
# Configures and builds both configurations: build/host and build/win.
# QARN_BUILD may name another build root (helpers working side by side).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QARN_BUILD:-$root/build}
jobs=${QARN_JOBS:-$(nproc)}

cmake -S "$root" -B "$build/host" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQARN_SANITIZE=ON >/dev/null
cmake --build "$build/host" -j "$jobs"
cmake -S "$root" -B "$build/win" -G Ninja -DCMAKE_BUILD_TYPE=Release --no-warn-unused-cli \
      --toolchain "$root/cmake/mingw-w64.cmake" >/dev/null
cmake --build "$build/win" -j "$jobs"
