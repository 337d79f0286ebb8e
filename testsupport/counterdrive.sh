# Driving the real program under Xvfb by keyboard alone, for the keyboard
# runs. Source it from a script that set: app (the program), shots (the
# screenshot folder). It starts an X server on a free display of its own
# (Xvfb chooses it: runs go side by side) and a window manager (message
# boxes get the keyboard only from one), gives the program a data folder of
# its own — with a copy of the demonstration store when RK_DEMO_STORE names
# one (CTest's DemoStore fixture builds it once per run) — and defines:
#   start_demo        start the program on the demonstration store, logged in as Admin
#   key KEYS / typ TEXT   to the program's newest window, then sync_app
#   sync_app          until the program has handled every key sent so far and
#                     the window manager has given the keyboard to its newest
#                     window (RK_XSYNC: the rk_xsync helper; without it a pause)
#   wait_active TITLE     until the active window has this title (else fail)
#   back_to TITLE NAME    press Enter on whatever asks until TITLE is active again
#   shot NAME             a screenshot of the screen
#   stop_app              end the program (SIGTERM) and wait for it
#   sql STATEMENT         one answer from the demonstration store, words on one line
#   fail MESSAGE          a screenshot, the program's log, exit 1
# Nothing here sleeps for a fixed time to let the program catch up: every
# wait is on the program's or the window manager's state, with a time limit.

work="$(mktemp -d)"
pid=""
wm=""
xserver=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$xserver" ] && kill "$xserver" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; shot failure; tail -20 "$work/out.log" 2>/dev/null; exit 1; }
export REELKEEPER_DATA_DIR="$work/data/" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
mkdir -p "$shots"
rm -f "$shots"/*.png

# The X server picks the first free display and names it on descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xserver=$!
for _ in $(seq 1 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "FAIL: no X server"; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
end=$((SECONDS + 60))
until xprop -root >/dev/null 2>&1 || [ "$SECONDS" -gt "$end" ]; do sleep 0.05; done

# A window that maps before the window manager runs never gets the keyboard.
# Started again if it could not open the display.
for _ in 1 2 3; do
  openbox >"$work/wm.log" 2>&1 &
  wm=$!
  end=$((SECONDS + 60))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || ! kill -0 "$wm" 2>/dev/null ||
    [ "$SECONDS" -gt "$end" ]; do sleep 0.05; done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || { cat "$work/wm.log"; echo "FAIL: no window manager"; exit 1; }

shot() { import -window root "$shots/$1.png" 2>/dev/null; }
active() { xdotool getactivewindow getwindowname 2>/dev/null; }
newest() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -1; }
# The active window has this title; "Reel Keeper" means the main window
# itself, not a message box titled with the program's name.
mainwin=""
active_is() {
  [ "$(active)" = "$1" ] || return 1
  [ "$1" != "Reel Keeper" ] || [ -z "$mainwin" ] || [ "$(xdotool getactivewindow 2>/dev/null)" = "$mainwin" ]
}
# A menu, a completer's list or a tool tip takes the keyboard by a grab, the
# splash screen takes none: the window manager never gives them the keyboard.
is_popup() {
  case "$(xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null)" in
    *MENU* | *COMBO* | *TOOLTIP* | *NOTIFICATION* | *SPLASH*) return 0 ;;
  esac
  return 1
}
# The program's newest visible window gets the keyboard.
front() {
  local w
  w=$(newest)
  [ -n "$w" ] && [ "$w" != "$(xdotool getactivewindow 2>/dev/null)" ] || return 0
  is_popup "$w" && return 0
  timeout 2 xdotool windowactivate --sync "$w" >/dev/null 2>&1
  return 0
}
# The window manager has caught up: the newest window is the active one (or
# a pop-up) and stays so for a moment.
settle() {
  local last="" now a w still=0
  for _ in $(seq 1 50); do
    a=$(xdotool getactivewindow 2>/dev/null)
    w=$(newest)
    now="$a:$w"
    if [ "$now" = "$last" ]; then
      still=$((still + 1))
      if [ "$a" = "$w" ] || is_popup "$w" || [ "$still" -ge 10 ]; then return 0; fi
    else
      still=0
    fi
    last="$now"
    sleep 0.02
  done
}
xsync="${RK_XSYNC:-}"
sync_app() {
  if [ -z "$pid" ] || ! kill -0 "$pid" 2>/dev/null; then return 0; fi
  if [ -z "$xsync" ]; then sleep 0.4; settle; return 0; fi
  local w rc=2
  for w in $mainwin $(newest); do
    "$xsync" "$w" 300000; rc=$?
    [ "$rc" = 2 ] || break          # 2: that window is gone, ask another
  done
  [ "$rc" = 1 ] && fail "the program did not answer for 300 s"
  settle
}
key() { front; xdotool key --delay 30 "$@"; sync_app; }
typ() { front; xdotool type --delay 20 "$1"; sync_app; }
# Keys into an open menu or pop-up: it has the keyboard, nothing is activated.
menu() { for k in "$@"; do xdotool key "$k"; sync_app; done; }
wait_active() {
  local end=$((SECONDS + 120))
  while [ "$SECONDS" -le "$end" ]; do
    active_is "$1" && return 0
    front
    sleep 0.05
  done
  fail "window '$1' not active (active: '$(active)')"
}
back_to() {
  for _ in $(seq 1 6); do
    active_is "$1" && return 0
    shot "asked-$2-$(date +%s%N)"
    key Return
  done
  wait_active "$1"
}

start_demo() {
  if [ -n "${RK_DEMO_STORE:-}" ]; then
    mkdir -p "$work/data"
    cp "$RK_DEMO_STORE" "$work/data/DEMO.FDB" || fail "cannot copy the demonstration store $RK_DEMO_STORE"
  fi
  "$app" >"$work/out.log" 2>&1 &
  pid=$!
  wait_active " "; shot 00-store-choice       # after the splash screen
  key Down; key Return                        # the demonstration store
  wait_active "Log In"; shot 00-login; key Return   # Admin, empty password
  wait_active "Reel Keeper"
  mainwin=$(xdotool getactivewindow)
}

stop_app() { kill -TERM "$pid"; wait "$pid"; pid=""; }

sql() {
  echo "SET HEADING OFF; $1;" |
    FIREBIRD="$work/cache/reelkeeper/firebird" FIREBIRD_LOCK="$work/data/firebird-lock" \
      isql-fb -user SYSDBA -q "$work/data/DEMO.FDB" | tr -s ' \n' ' ' | sed 's/^ //;s/ $//'
}
