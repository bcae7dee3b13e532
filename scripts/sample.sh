#!/usr/bin/env bash
# The main job on a sample workstation: lays out a product tree (the product
# root in the registry of the bench's Wine prefix, binnt with ntparams.dat,
# empty.pid and a piddrv.bat that records what it receives), runs
# "dbfront SAMPLE" under Wine on a display of its own, and shows the pidd.bat
# that dbfront wrote and the arguments that piddrv.bat received.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QARN_BUILD:-$root/build}/win

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release --no-warn-unused-cli \
      --toolchain "$root/cmake/mingw-w64.cmake" >/dev/null
cmake --build "$build" --target dbfront qarnmount waitfile >/dev/null

. "$root/scripts/winebench.sh"
trap bench_stop EXIT
bench_start "$build"

winpath() { echo "Z:${1//\//\\}"; }
sample=$build/sample
bin=$sample/product/binnt
rm -rf "$sample"
mkdir -p "$bin" "$sample/exe" "$sample/resource" "$sample/refdata"
cp "$root/standins/product/driver.bat" "$bin/piddrv.bat"
cp "$root/standins/product/empty.pid" "$bin/empty.pid"
cp "$build/bin/waitfile.exe" "$bin/waitfile.exe"
# ntparams.dat: fourteen lines, CR LF, as the options program writes them.
{
  printf '%s\r\n' "$(winpath "$sample/exe")" "$(winpath "$sample/resource")" \
    "$(winpath "$sample/refdata")" "" "" english LASTPROJ
  for _ in $(seq 8 14); do printf '\r\n'; done
} > "$bin/ntparams.dat"

# The product root, ending in a backslash, through a registry file (a path with
# blanks or a trailing backslash would not survive a command line).
regfile=$sample/product.reg
root_value=$(winpath "$sample/product/")
{
  printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Norvane\\QARN2D\\CurrentVersion]\r\n'
  printf '"PathName"="%s"\r\n' "${root_value//\\/\\\\}"
} > "$regfile"
/usr/lib/wine/wine64 regedit /S "$(winpath "$regfile")" </dev/null >/dev/null 2>&1

echo "sample: product root $root_value"
echo "sample: running dbfront SAMPLE"
set +e
(cd "$build/bin" && /usr/lib/wine/wine64 dbfront.exe SAMPLE </dev/null)
code=$?
set -e
echo "sample: dbfront ended with exit code $code"
echo
echo "pidd.bat:"
if [ -f "$bin/pidd.bat" ]; then cat "$bin/pidd.bat"; echo; else echo "(not written)"; fi
echo
echo "piddrv.bat received:"
if [ -f "$bin/piddrv.args" ]; then
  n=0
  while IFS= read -r line; do n=$((n + 1)); printf '%3d  %s\n' "$n" "${line%$'\r'}"; done < "$bin/piddrv.args"
else
  echo "(nothing: the driver did not run)"
  exit 1
fi
[ "$code" -eq 0 ]
