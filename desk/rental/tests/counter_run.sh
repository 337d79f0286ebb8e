#!/usr/bin/env bash
# A rental at the counter in the real program under Xvfb, by keyboard alone:
# log in to the demonstration store, F7, member M1002, scan three copies
# and sell a product, remove one copy, check out in cash with change. Then
# the rows in the store are checked with isql-fb. Screenshots of each
# window go to the folder given as the second argument.
# Usage: counter_run.sh PATH-TO-reelkeeper SCREENSHOT-FOLDER
set -u
app="$1"
shots="$2"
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

# Message boxes get the keyboard only from a window manager.
openbox >/dev/null 2>&1 &
wm=$!

shot() { import -window root "$shots/$1.png" 2>/dev/null; }
active() { xdotool getactivewindow getwindowname 2>/dev/null; }
# The program's newest visible window gets the keyboard.
front() {
  local w
  w=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -1)
  [ -n "$w" ] && xdotool windowactivate --sync "$w" >/dev/null 2>&1
  sleep 0.2
}
key() { front; xdotool key "$@"; sleep 0.4; }
typ() { front; xdotool type --delay 20 "$1"; sleep 0.2; }
# Waits until the active window has this title.
wait_active() {
  for _ in $(seq 1 75); do
    [ "$(active)" = "$1" ] && return 0
    front
    sleep 0.2
  done
  fail "window '$1' not active (active: '$(active)')"
}
# Presses Enter on whatever asks (the "Days" window, a message) until the
# rental window is back.
back_to() {
  for _ in $(seq 1 6); do
    [ "$(active)" = "$1" ] && return 0
    shot "asked-$2-$(date +%s%N)"
    key Return
    sleep 0.4
  done
  wait_active "$1"
}

"$app" >"$work/out.log" 2>&1 &
pid=$!
for _ in $(seq 1 100); do xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && break; sleep 0.2; done
sleep 4                                   # the splash screen, then the store choice
key Down; key Return                      # the demonstration store
wait_active "Log In"; key Return          # Admin, empty password
wait_active "Reel Keeper"; shot 01-main

key F7
wait_active " "; typ "M1002"; shot 02-member; key Return
back_to "Rental" open; shot 03-rental
for ref in 100001 100010 100020; do
  typ "$ref"; key Return; sleep 0.3
  back_to "Rental" "$ref"
done
shot 04-three-copies

key alt+l
wait_active "Sell Product"; typ "P001"; key Tab; key ctrl+a; typ "2"; shot 05-product; key Return
wait_active "Rental"
key Tab; key Tab; key Tab; key Up; key Up; key Delete   # the list; the second copy off
shot 06-basket

key alt+t
wait_active "Payment"; shot 07-payment; key Return
wait_active "Change Calculator"; typ "50"; shot 08-change; key Return
back_to "Reel Keeper" checkout
shot 09-after

kill -TERM "$pid"; wait "$pid"; pid=""

export FIREBIRD="$work/cache/reelkeeper/firebird" FIREBIRD_LOCK="$work/data/firebird-lock"
sql() { echo "SET HEADING OFF; $1;" | isql-fb -user SYSDBA -q "$work/data/DEMO.FDB" | tr -s ' \n' ' ' | sed 's/^ //;s/ $//'; }
[ "$(sql "SELECT COUNT(*) FROM TRANS WHERE SUBSID = 2 AND TRANSTYPE = 1 AND TDATE = CURRENT_DATE")" = 1 ] || fail "no rental header"
t="(SELECT MAX(TRANSID) FROM TRANS)"
lines="SELECT COUNT(*) || ':' || MIN(FILMID) || ',' || MAX(FILMID) FROM FILMLOG WHERE TRANSID = $t AND RETURNED = 0"
[ "$(sql "$lines")" = "2:1,20" ] || fail "rental lines: $(sql "$lines")"
[ "$(sql "SELECT COUNT(*) FROM SALES WHERE TRANSREF = $t AND QTY = 2 AND PRODID = 1")" = 1 ] || fail "no product line"
[ "$(sql "SELECT COUNT(*) FROM INVENTORY WHERE FILMID IN (1, 20) AND AVAIL STARTING WITH 'Due: '")" = 2 ] || fail "copies not out"
[ "$(sql "SELECT AVAIL FROM INVENTORY WHERE FILMID = 10")" = "Available" ] || fail "removed copy not on the shelf"
check="SELECT IIF(T.TOTAL = (SELECT SUM(TOTAL) FROM FILMLOG WHERE TRANSID = T.TRANSID) +
               (SELECT SUM(TOTAL) FROM SALES WHERE TRANSREF = T.TRANSID) AND T.CASH = T.TOTAL
               AND T.TENDERED = 50 AND T.CHANGE = 50 - T.TOTAL, 'ok', 'wrong') FROM TRANS T WHERE T.TRANSID = $t"
[ "$(sql "$check")" = ok ] || fail "header amounts: $(sql "SELECT TOTAL, CASH, TENDERED, CHANGE FROM TRANS WHERE TRANSID = $t")"
echo "rental checked out by keyboard; rows as expected; screenshots in $shots"
