# Sourced by the test and sample scripts: the Wine test bench of a build tree.
# A template prefix is made once ($build/winetemplate); each run copies it into
# slots ($build/wineslots/<n>), each with its own prefix, persistent wineserver,
# Xvfb display and Wine desktop process. scripts/wine-exec runs each test
# program alone in a free slot, so tests that change the registry, the prefix's
# files or its drive letters run side by side without seeing each other (a
# test sees only what the earlier tests of its slot in this run left). The
# displays are wide: their right-hand part is where testkit reads windows' pixels.
#   bench_make_template <build dir>  makes the template if there is none
#   bench_start <build dir> [slots]  makes the slots (default 1) and exports
#       QARN_WINE_SLOTS and QARN_WINE_SLOT_COUNT for wine-exec, WINEDEBUG,
#       WINEDLLOVERRIDES, and WINEPREFIX and DISPLAY of slot 1 for the
#       scripts' own Wine commands
#   bench_stop   stops every slot's wineserver, desktop and Xvfb (safe to call twice)

bench_xvfb_pids=()
bench_desktop_pids=()
bench_slot_dirs=()

bench_env() {
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export WINELOADER=/usr/lib/wine/wine64
}

# The display's abstract socket (which X clients try first) as "inode", or
# nothing. It is shared by every sandbox on the machine's network, unlike the
# files in /tmp, so another session's Xvfb on the same number shows only here.
bench_abstract_socket() {
  awk -v path="@/tmp/.X11-unix/X$1" '$8 == path { print $7; exit }' /proc/net/unix 2>/dev/null
}

# True when display n is served by our Xvfb (pid) alone.
bench_display_ours() {
  local inode
  inode=$(bench_abstract_socket "$1")
  [ -z "$inode" ] || ls -l "/proc/$2/fd" 2>/dev/null | grep -q "socket:\[$inode\]"
}

bench_make_template() {
  local template=$1/winetemplate
  # A template of another Wine than the installed one would be brought up to
  # date by each slot's first program, through the files the slots share with
  # it: it is made anew instead.
  if [ -d "$template" ]; then
    [ "$(tr -dc 0-9 <"$template/.update-timestamp" 2>/dev/null)" = \
      "$(stat -c %Y /usr/share/wine/wine.inf 2>/dev/null)" ] && return 0
    rm -rf "$template"
  fi
  bench_env
  echo "bench: creating the template Wine prefix $template"
  # Made aside and renamed into place when complete.
  local tmp=$template.new.$$
  rm -rf "$tmp" && mkdir -p "$tmp" || return 1
  (
    export WINEPREFIX=$tmp DISPLAY=
    wineboot -i && wineserver -w
    # Wine's own fonts (System, MS Sans Serif, Tahoma, Marlett for the caption
    # buttons) are not found in Debian's data directory: give the prefix a copy.
    local fonts=$WINEPREFIX/drive_c/windows/Fonts
    if [ -d /usr/share/wine/fonts ]; then
      mkdir -p "$fonts" && cp /usr/share/wine/fonts/* "$fonts/"
    fi
    # There is no window manager on the displays: Wine draws the frames itself and
    # does not wait (2 s a window) for a manager to withdraw a window it destroys.
    /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f &&
      wineserver -w
  ) </dev/null >/dev/null 2>&1
  if ! [ -f "$tmp/system.reg" ] || ! grep -q '"Managed"="N"' "$tmp/user.reg"; then
    echo "bench: the template Wine prefix could not be made" >&2
    return 1
  fi
  mv -T "$tmp" "$template" 2>/dev/null || rm -rf "$tmp"  # another run's template came first
}

# A slot's prefix, copied from the template. The program images and fonts,
# which Wine only maps and never writes, are links to the template's files
# (they are nearly all of its 700 MB); every other file, the registry among
# them, is the slot's own, and so is the spool directory, into which a printer
# driver's installation copies its files.
bench_copy_prefix() {
  local from=$1 to=$2
  rm -rf "$to" "$to.new"
  cp -al "$from" "$to.new" || return 1
  find "$to.new" -type f \( -path '*/spool/*' -o ! \( -iname '*.dll' -o -iname '*.exe' \
       -o -iname '*.drv' -o -iname '*.sys' -o -iname '*.ocx' -o -iname '*.cpl' -o -iname '*.acm' \
       -o -iname '*.ax' -o -iname '*.tlb' -o -iname '*.ds' -o -iname '*.ttf' -o -iname '*.fon' \) \) \
       -exec sh -c 'for f; do cp -p "$f" "$f.own" && mv -f "$f.own" "$f" || exit 1; done' sh {} + ||
    return 1
  mv "$to.new" "$to"
}

# Starts an Xvfb on a free display number and sets bench_display to the number.
bench_start_xvfb() {
  local n pid i
  for n in $(seq 91 999); do
    [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] && continue
    [ -n "$(bench_abstract_socket $n)" ] && continue
    Xvfb :$n -screen 0 4096x2048x24 -nolisten tcp </dev/null >/dev/null 2>&1 8>&- &
    pid=$!
    for i in $(seq 1 100); do
      [ -e /tmp/.X11-unix/X$n ] && break
      kill -0 $pid 2>/dev/null || break
      sleep 0.05
    done
    if [ -e /tmp/.X11-unix/X$n ] && kill -0 $pid 2>/dev/null && bench_display_ours $n $pid; then
      bench_xvfb_pids+=("$pid")
      bench_display=$n
      return 0
    fi
    kill $pid 2>/dev/null
    wait $pid 2>/dev/null
  done
  echo "bench: no free X server number for Xvfb" >&2
  return 1
}

# A slot's wineserver, kept for the whole run, with its services started before
# any test so that no service inherits a test's output pipe.
bench_start_server() {
  export WINEPREFIX=$1/prefix DISPLAY=:$(cat "$1/display")
  wineserver -p </dev/null >/dev/null 2>&1 8>&-
  /usr/lib/wine/wine64 cmd /c exit </dev/null >/dev/null 2>&1 8>&- || true
}

# Wine's desktop process, started by the first program that needs a desktop,
# inherits that program's standard handles: from a test, its output pipe, which
# ctest then waits on until the desktop ends. So the bench starts it first,
# with /dev/null, through desktop_holder, which keeps it until bench_stop
# (a tree where the holder is not built, such as the sample's, goes without).
bench_start_desktop() {
  local holder=$1/bin/desktop_holder.exe ready=$2/desktop-ready
  [ -f "$holder" ] || return 0
  rm -f "$ready"
  WINEPREFIX=$2/prefix DISPLAY=:$(cat "$2/display") \
    /usr/lib/wine/wine64 "$holder" "Z:${ready//\//\\}" </dev/null >/dev/null 2>&1 8>&- &
  bench_desktop_pids+=("$!")
}

bench_wait_desktop() {
  local ready=$2/desktop-ready pid=$3 i
  [ -f "$1/bin/desktop_holder.exe" ] || return 0
  for i in $(seq 1 600); do
    [ -f "$ready" ] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "bench: Wine's desktop did not start in $2" >&2
}

bench_start() {
  local build=$1 count=${2:-1} slots=$1/wineslots i dir
  # One bench at a time in a build tree: another run's would take over its
  # slots. The lock is held on descriptor 8 until bench_stop; the processes
  # that outlive a run's scripts (Xvfb, the wineservers and desktops) do not get it.
  mkdir -p "$build"
  exec 8>"$build/wineslots.lock"
  if ! flock -n 8; then
    echo "bench: another run uses the Wine bench of $build" >&2
    exec 8>&-
    return 1
  fi
  bench_make_template "$build" || return 1
  bench_env
  local pids=()
  for i in $(seq 1 "$count"); do
    dir=$slots/$i
    mkdir -p "$dir"
    bench_slot_dirs+=("$dir")
    bench_copy_prefix "$build/winetemplate" "$dir/prefix" & pids+=("$!")
  done
  local failed=0 pid
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  if [ $failed -ne 0 ]; then
    echo "bench: the slots' prefixes could not be copied" >&2
    return 1
  fi
  for dir in "${bench_slot_dirs[@]}"; do
    bench_start_xvfb || return 1
    echo "$bench_display" > "$dir/display"
  done
  pids=()
  for dir in "${bench_slot_dirs[@]}"; do
    ( bench_start_server "$dir" ) & pids+=("$!")
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
  for dir in "${bench_slot_dirs[@]}"; do bench_start_desktop "$build" "$dir"; done
  for i in "${!bench_slot_dirs[@]}"; do
    bench_wait_desktop "$build" "${bench_slot_dirs[$i]}" "${bench_desktop_pids[$i]:-}"
  done
  export QARN_WINE_SLOTS=$slots QARN_WINE_SLOT_COUNT=$count
  export WINEPREFIX=$slots/1/prefix DISPLAY=:$(cat "$slots/1/display")
}

bench_stop() {
  local dir pid pids=()
  for dir in "${bench_slot_dirs[@]}"; do
    WINEPREFIX=$dir/prefix wineserver -k >/dev/null 2>&1 & pids+=("$!")
  done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  for pid in "${bench_desktop_pids[@]}" "${bench_xvfb_pids[@]}"; do
    kill "$pid" 2>/dev/null || true  # a desktop has ended with its wineserver, as a rule
    wait "$pid" 2>/dev/null || true
  done
  bench_slot_dirs=() bench_desktop_pids=() bench_xvfb_pids=()
  exec 8>&-
}
