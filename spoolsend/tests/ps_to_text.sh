#!/bin/sh
# Reads the text of a PostScript file back with Ghostscript, each glyph with its
# position: ps_to_text.sh <in.ps> <out>. Writes <out> (or <out>.failed with
# Ghostscript's messages), then <out>.done when it has ended.
exec </dev/null >/dev/null 2>&1
in=$1 out=$2
if gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -dTextFormat=0 \
      -sOutputFile="$out" "$in" >"$out.log" 2>&1; then
  rm -f "$out.log"
else
  mv "$out.log" "$out.failed"
fi
: >"$out.done"
