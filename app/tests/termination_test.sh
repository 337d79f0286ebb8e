#!/usr/bin/env bash
# The program under a real X server (Xvfb): asked by the system to stop, it
# ends as File > Close does. Run 1: SIGTERM while the main window is open
# and the store attached. Run 2: SIGHUP while the login dialog is up.
# Usage: termination_test.sh PATH-TO-reelkeeper
set -u
app="$1"
fail() { echo "FAIL: $*"; [ -f "$work/out.log" ] && tail -20 "$work/out.log"; exit 1; }
work="$(mktemp -d)"
xserver=""
trap '[ -n "$xserver" ] && kill "$xserver" 2>/dev/null; rm -rf "$work"' EXIT
export REELKEEPER_DATA_DIR="$work/data/" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"

# An X server on the first free display, which it names on descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xserver=$!
for _ in $(seq 1 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "no X server: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -1 "$work/display")"

# Waits until a window of the program with this exact title is shown.
wait_window() {
  for _ in $(seq 1 150); do
    if xdotool search --onlyvisible --pid "$pid" --name "^$1\$" >/dev/null 2>&1; then return 0; fi
    sleep 0.2
  done
  return 1
}

# Waits until that window has the keyboard (there is no window manager).
wait_focus() {
  local w
  for _ in $(seq 1 150); do
    # Looked up each time: the main window may carry the same title for a
    # moment before the dialog shows.
    w=$(xdotool search --onlyvisible --pid "$pid" --name "^$1\$" 2>/dev/null | tail -1)
    [ -n "$w" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$w" ] && return 0
    sleep 0.05
  done
  return 1
}

run() { # $1: signal, $2: "main" or "login"
  rm -f "$work/config/reelkeeper/quorreel.ini"
  "$app" >"$work/out.log" 2>&1 &
  pid=$!
  wait_window " " || fail "no store choice"   # after the splash screen
  wait_focus " " || fail "the store choice has not the keyboard"
  xdotool key Return             # the store choice: this store's database
  wait_window "Log In" || fail "no login dialog"
  if [ "$2" = main ]; then
    wait_focus "Log In" || fail "the login dialog has not the keyboard"
    xdotool key Return           # Admin with the empty password
    for _ in $(seq 1 50); do
      xdotool search --onlyvisible --pid "$pid" --name "^Log In\$" >/dev/null 2>&1 || break
      sleep 0.2
    done
  fi
  sleep 0.5
  kill -"$1" "$pid"
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "still running 10 s after SIG$1"; }
  wait "$pid"; code=$?
  [ "$code" -eq 0 ] || fail "SIG$1 ended the program with $code"
  grep -q '^\[general\]' "$work/config/reelkeeper/quorreel.ini" 2>/dev/null || fail "settings not written after SIG$1"
  grep -q "Asked by the system to stop" "$work/out.log" || fail "no orderly close after SIG$1"
  echo "SIG$1 at the $2 window: ended cleanly"
}

run TERM main
run HUP login
echo "2 passed, 0 failed"
