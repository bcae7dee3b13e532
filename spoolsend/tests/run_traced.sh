#!/bin/sh
# Runs a Win32 program in this Wine prefix with Wine's trace of the spooler
# calls on: run_traced.sh <dir> <trace file> <done file> <program> [words...].
# The program runs in <dir>; <done file> appears, holding its exit code, when
# it has ended. (A Win32 parent cannot switch the trace on for its children.)
exec </dev/null >/dev/null 2>&1
dir=$1 trace=$2 done=$3
shift 3
loader=${WINELOADER:-/usr/lib/wine/wine64}
[ -x "$loader" ] || loader=wine
cd "$dir" || exit 1
WINEDEBUG=trace+winspool "$loader" "$@" 2>"$trace"
echo $? >"$done.tmp"
mv "$done.tmp" "$done"
