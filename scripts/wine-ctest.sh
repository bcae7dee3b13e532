#!/usr/bin/env bash
# Runs ctest in a win build tree on the Wine bench, for working on one piece:
# scripts/wine-ctest.sh [build/win] [ctest arguments]. The bench gets a slot
# (prefix, wineserver, display) for each test that ctest runs at once (-j).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/win
if [ $# -gt 0 ] && [ -d "$1" ]; then build=$(cd "$1" && pwd); shift; fi
slots=1 next=""
for arg in "$@"; do
  if [ -n "$next" ]; then slots=$arg next=""; continue; fi
  case $arg in
    -j | --parallel) next=1 ;;
    -j[0-9]*) slots=${arg#-j} ;;
    --parallel=*) slots=${arg#--parallel=} ;;
  esac
done
[[ $slots =~ ^[1-9][0-9]*$ ]] || slots=$(nproc)  # -j without a number: ctest's own choice
. "$root/scripts/winebench.sh"
trap bench_stop EXIT
bench_start "$build" "$slots" || exit 1
ctest --test-dir "$build" --output-on-failure "$@"
