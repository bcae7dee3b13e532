#!/usr/bin/env bash
# Sets the machine up, builds the three configurations and runs every test: the host
# tests natively, the Win32 tests under Wine on the bench's slots (each a
# private prefix, wineserver and display).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QARN_BUILD:-$root/build}
jobs=${QARN_JOBS:-$(nproc)}

"$root/scripts/setup.sh" || exit 1
# The Wine bench's template prefix is made while the build runs (it needs no
# program of ours).
. "$root/scripts/winebench.sh"
mkdir -p "$build/win"
bench_make_template "$build/win" & template_pid=$!
"$root/scripts/build.sh" || exit 1

summary() {  # the closing line of one ctest run: "N% tests passed, F tests failed out of T"
  grep -Eo '[0-9]+ tests failed out of [0-9]+' "$1" | tail -1
}

status=0
echo "== host tests"
ctest --test-dir "$build/host" -j "$jobs" --output-on-failure --timeout 600 2>&1 | tee "$build/host-tests.log"
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1

echo "== Win32 tests under Wine"
wait $template_pid
trap bench_stop EXIT
# A slot of the bench (its own prefix, wineserver and display) for each test
# that runs at once.
if bench_start "$build/win" "$jobs"; then
  # Wine under load now and then fails to start a process at all; a Win32 test
  # that fails is run once more, and one that fails twice fails the run. Those
  # that needed the second run are named at the end.
  ctest --test-dir "$build/win" -j "$jobs" --output-on-failure --timeout 600 \
        --repeat until-pass:2 2>&1 | tee "$build/win-tests.log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  reran=$(grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*(Failed|Timeout|Exception)' "$build/win-tests.log" |
          sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+).*/\1/' | sort -u)
  if [ -n "$reran" ]; then
    echo "== Win32 tests that failed once and were run again:"
    echo "$reran"
  fi
else
  status=1
fi
bench_stop

failed=0 total=0
for log in "$build/host-tests.log" "$build/win-tests.log"; do
  [ -f "$log" ] || continue
  line=$(summary "$log")
  [ -n "$line" ] || continue
  set -- $line
  failed=$((failed + $1)) total=$((total + $6))
done
echo "tests: $((total - failed)) passed, $failed failed"
exit $status
