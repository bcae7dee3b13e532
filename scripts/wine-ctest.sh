#!/usr/bin/env bash
# Runs ctest in a win build tree on the Wine bench (prefix, display, wineserver),
# for working on one piece: scripts/wine-ctest.sh [build/win] [ctest arguments]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/win
if [ $# -gt 0 ] && [ -d "$1" ]; then build=$(cd "$1" && pwd); shift; fi
. "$root/scripts/winebench.sh"
trap bench_stop EXIT
bench_start "$build" || exit 1
ctest --test-dir "$build" --output-on-failure "$@"
