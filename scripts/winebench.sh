# Sourced by the test and sample scripts: a private Wine prefix in the build tree,
# one persistent wineserver, and an Xvfb display of our own for the run. The
# display is wide: its right-hand part is where testkit reads windows' pixels.
#   bench_start <build dir>   exports WINEPREFIX, WINEDEBUG, WINEDLLOVERRIDES, DISPLAY
#   bench_stop                stops the wineserver, the desktop and Xvfb (safe to call twice)

bench_xvfb_pid=""
bench_desktop_pid=""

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

bench_start() {
  local build=$1
  export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export WINELOADER=/usr/lib/wine/wine64
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "bench: creating the Wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    DISPLAY= wineboot -i </dev/null >/dev/null 2>&1
    wineserver -w
  fi
  # Wine's own fonts (System, MS Sans Serif, Tahoma, Marlett for the caption
  # buttons) are not found in Debian's data directory: give the prefix a copy.
  local fonts=$WINEPREFIX/drive_c/windows/Fonts
  if [ -d /usr/share/wine/fonts ] && [ ! -f "$fonts/marlett.ttf" ]; then
    mkdir -p "$fonts" && cp /usr/share/wine/fonts/* "$fonts/"
  fi

  local n
  for n in $(seq 91 199); do
    [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] && continue
    [ -n "$(bench_abstract_socket $n)" ] && continue
    Xvfb :$n -screen 0 4096x2048x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
    bench_xvfb_pid=$!
    local i
    for i in $(seq 1 100); do
      [ -e /tmp/.X11-unix/X$n ] && break
      kill -0 $bench_xvfb_pid 2>/dev/null || break
      sleep 0.05
    done
    if [ -e /tmp/.X11-unix/X$n ] && kill -0 $bench_xvfb_pid 2>/dev/null &&
       bench_display_ours $n $bench_xvfb_pid; then
      export DISPLAY=:$n
      break
    fi
    kill $bench_xvfb_pid 2>/dev/null
    wait $bench_xvfb_pid 2>/dev/null
    bench_xvfb_pid=""
  done
  if [ -z "$bench_xvfb_pid" ]; then
    echo "bench: no free X server number for Xvfb" >&2
    return 1
  fi

  # One wineserver for the whole run, its services started before any test, so
  # that no service inherits a test's output pipe.
  wineserver -p </dev/null >/dev/null 2>&1
  /usr/lib/wine/wine64 cmd /c exit </dev/null >/dev/null 2>&1 || true
  # There is no window manager on the display: Wine draws the frames itself and
  # does not wait (2 s a window) for a manager to withdraw a window it destroys.
  /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
    </dev/null >/dev/null 2>&1 || true
  bench_start_desktop "$build"
}

# Wine's desktop process, started by the first program that needs a desktop,
# inherits that program's standard handles: from a test, its output pipe, which
# ctest then waits on until the desktop ends. So the bench starts it first,
# with /dev/null, through desktop_holder, which keeps it until bench_stop
# (a tree where the holder is not built, such as the sample's, goes without).
bench_start_desktop() {
  local holder=$1/bin/desktop_holder.exe ready=$WINEPREFIX/desktop-ready
  [ -f "$holder" ] || return 0
  rm -f "$ready"
  /usr/lib/wine/wine64 "$holder" "Z:${ready//\//\\}" </dev/null >/dev/null 2>&1 &
  bench_desktop_pid=$!
  local i
  for i in $(seq 1 600); do
    [ -f "$ready" ] && return 0
    kill -0 "$bench_desktop_pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "bench: Wine's desktop did not start" >&2
}

bench_stop() {
  if [ -n "${WINEPREFIX:-}" ]; then
    wineserver -k >/dev/null 2>&1 || true
  fi
  if [ -n "$bench_desktop_pid" ]; then
    kill "$bench_desktop_pid" 2>/dev/null || true  # already ended with the wineserver, as a rule
    wait "$bench_desktop_pid" 2>/dev/null || true
    bench_desktop_pid=""
  fi
  if [ -n "$bench_xvfb_pid" ]; then
    kill "$bench_xvfb_pid" 2>/dev/null || true
    wait "$bench_xvfb_pid" 2>/dev/null || true
    bench_xvfb_pid=""
  fi
}
