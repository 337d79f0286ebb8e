# Driving the real program under Xvfb by keyboard alone, for the scripted
# counter runs. Source it from a script that set: app (the program), shots
# (the screenshot folder); it re-runs the script inside xvfb-run, starts a
# window manager (message boxes get the keyboard only from one), gives the
# program a data folder of its own and defines:
#   start_demo        start the program on the demonstration store, logged in as Admin
#   key KEYS / typ TEXT   to the program's newest window
#   wait_active TITLE     until the active window has this title (else fail)
#   back_to TITLE NAME    press Enter on whatever asks until TITLE is active again
#   shot NAME             a screenshot of the screen
#   stop_app              end the program (SIGTERM) and wait for it
#   sql STATEMENT         one answer from the demonstration store, words on one line
#   fail MESSAGE          a screenshot, the program's log, exit 1
if [ -z "${INSIDE_XVFB:-}" ]; then
  INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x900x24" bash "$0" "$@"
fi

work="$(mktemp -d)"
pid=""
cleanup() { [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; kill "$wm" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; shot failure; tail -20 "$work/out.log"; exit 1; }
export REELKEEPER_DATA_DIR="$work/data/" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
mkdir -p "$shots"
rm -f "$shots"/*.png

openbox >/dev/null 2>&1 &
wm=$!
# A window that maps before the window manager runs never gets the keyboard.
for _ in $(seq 1 50); do xdotool get_desktop >/dev/null 2>&1 && break; sleep 0.2; done

shot() { import -window root "$shots/$1.png" 2>/dev/null; }
active() { xdotool getactivewindow getwindowname 2>/dev/null; }
# The active window has this title; "Reel Keeper" means the main window
# itself, not a message box titled with the program's name.
mainwin=""
active_is() {
  [ "$(active)" = "$1" ] || return 1
  [ "$1" != "Reel Keeper" ] || [ -z "$mainwin" ] || [ "$(xdotool getactivewindow 2>/dev/null)" = "$mainwin" ]
}
# The program's newest visible window gets the keyboard.
front() {
  local w
  w=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -1)
  [ -n "$w" ] && xdotool windowactivate --sync "$w" >/dev/null 2>&1
  sleep 0.2
}
key() { front; xdotool key "$@"; sleep 0.4; }
typ() { front; xdotool type --delay 20 "$1"; sleep 0.2; }
wait_active() {
  for _ in $(seq 1 75); do
    active_is "$1" && return 0
    front
    sleep 0.2
  done
  fail "window '$1' not active (active: '$(active)')"
}
back_to() {
  for _ in $(seq 1 6); do
    active_is "$1" && return 0
    shot "asked-$2-$(date +%s%N)"
    key Return
    sleep 0.4
  done
  wait_active "$1"
}

start_demo() {
  "$app" >"$work/out.log" 2>&1 &
  pid=$!
  for _ in $(seq 1 100); do xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && break; sleep 0.2; done
  wait_active " "                           # the splash screen, then the store choice
  key Down; key Return                      # the demonstration store
  wait_active "Log In"; key Return          # Admin, empty password
  wait_active "Reel Keeper"
  mainwin=$(xdotool getactivewindow)
}

stop_app() { kill -TERM "$pid"; wait "$pid"; pid=""; }

sql() {
  echo "SET HEADING OFF; $1;" |
    FIREBIRD="$work/cache/reelkeeper/firebird" FIREBIRD_LOCK="$work/data/firebird-lock" \
      isql-fb -user SYSDBA -q "$work/data/DEMO.FDB" | tr -s ' \n' ' ' | sed 's/^ //;s/ $//'
}
