#!/usr/bin/env bash
# Configures and builds the three configurations: build/release (the host
# programs a user runs: perl, cmd.exe, perlglob and reg, without sanitizers),
# build/host (the same and the portable libraries with ASan and UBSan, and
# their tests, among them those of the release perl) and build/win.
# QARN_BUILD may name another build root (helpers working side by side).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QARN_BUILD:-$root/build}
jobs=${QARN_JOBS:-$(nproc)}

cmake -S "$root" -B "$build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQARN_SANITIZE=OFF -DQARN_TESTS=OFF >/dev/null
cmake --build "$build/release" -j "$jobs" --target perl cmd_interpreter perlglob reg
cmake -S "$root" -B "$build/host" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQARN_SANITIZE=ON \
      -DQARN_RELEASE_BIN="$build/release/bin" >/dev/null
cmake --build "$build/host" -j "$jobs"
cmake -S "$root" -B "$build/win" -G Ninja -DCMAKE_BUILD_TYPE=Release --no-warn-unused-cli \
      --toolchain "$root/cmake/mingw-w64.cmake" >/dev/null
cmake --build "$build/win" -j "$jobs"
