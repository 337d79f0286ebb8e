#!/usr/bin/env bash
# Renewals at the counter in the real program under Xvfb, by keyboard alone:
# log in to the demonstration store, rent two copies to member M1002 (F7),
# then F11: select both, extend them by 2 days, pay in cash with change.
# F11 again: Returns takes one copy back through the bulk return, the list
# shows what is still out, Cancel. Then the rows in the store are checked
# with isql-fb. Screenshots of each window go to the folder given as the
# second argument.
# Usage: renewal_run.sh PATH-TO-reelkeeper SCREENSHOT-FOLDER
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
# A window that maps before the window manager runs never gets the keyboard.
for _ in $(seq 1 50); do xdotool get_desktop >/dev/null 2>&1 && break; sleep 0.2; done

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
# window named is back.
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
wait_active " "                           # the splash screen, then the store choice
key Down; key Return                      # the demonstration store
wait_active "Log In"; key Return          # Admin, empty password
wait_active "Reel Keeper"

# The demonstration store has nothing out: rent two copies first.
key F7
wait_active " "; typ "M1002"; key Return
back_to "Rental" open
for ref in 100001 100010; do
  typ "$ref"; key Return; sleep 0.3
  back_to "Rental" "$ref"
done
key alt+t
wait_active "Payment"; key Return
wait_active "Change Calculator"; typ "50"; key Return
back_to "Reel Keeper" checkout
shot 01-rented

# Renew both by 2 days.
key F11
wait_active " "; typ "M1002"; key Return
wait_active "Renew Rental"; shot 02-renew
key ctrl+a
key alt+e
wait_active "Days"; key Down; shot 03-days; key Return
wait_active "Renew Rental"; shot 04-extended
key alt+o
wait_active "Payment"; shot 05-payment; key Return
wait_active "Change Calculator"; typ "20"; shot 06-change; key Return
back_to "Reel Keeper" renewal
shot 07-after

# Returns from the renewal window: one copy back, one still listed.
key F11
wait_active " "; typ "M1002"; key Return
wait_active "Renew Rental"
key alt+r
wait_active "Bulk returns"; key space; shot 08-bulk; key alt+r
back_to "Renew Rental" bulk
shot 09-one-left
key Escape
wait_active "Reel Keeper"

kill -TERM "$pid"; wait "$pid"; pid=""

export FIREBIRD="$work/cache/reelkeeper/firebird" FIREBIRD_LOCK="$work/data/firebird-lock"
sql() { echo "SET HEADING OFF; $1;" | isql-fb -user SYSDBA -q "$work/data/DEMO.FDB" | tr -s ' \n' ' ' | sed 's/^ //;s/ $//'; }
t="(SELECT MAX(TRANSID) FROM TRANS WHERE TRANSTYPE = 4)"
[ "$(sql "SELECT COUNT(*) FROM TRANS WHERE SUBSID = 2 AND TRANSTYPE = 4 AND TDATE = CURRENT_DATE")" = 1 ] \
  || fail "no renewal header"
[ "$(sql "SELECT COUNT(*) || ':' || MIN(FILMID) || ',' || MAX(FILMID) FROM RENEWALS WHERE TRANSID = $t")" = "2:1,10" ] \
  || fail "renewal rows: $(sql "SELECT RENID, TRANSID, FILMID FROM RENEWALS")"
moved="SELECT COUNT(*) FROM RENEWALS R JOIN FILMLOG F ON F.LOGID = R.LOGID
       JOIN INVENTORY I ON I.FILMID = R.FILMID JOIN MEDIACATEGORY C ON C.CATID = I.CATID
       WHERE R.TRANSID = $t AND R.NEWDUE = DATEADD(2 DAY TO R.OLDDUE) AND F.DUEDATE = R.NEWDUE
       AND I.DUE = CAST(R.NEWDUE AS DATE) AND R.COST = C.DAY2"
[ "$(sql "$moved")" = 2 ] || fail "due dates or costs: $(sql "SELECT LOGID, OLDDUE, NEWDUE, COST FROM RENEWALS")"
check="SELECT IIF(T.SUBTOTAL = (SELECT SUM(COST) FROM RENEWALS WHERE TRANSID = T.TRANSID)
               AND T.CASH = T.TOTAL AND T.TENDERED = 20 AND T.CHANGE = 20 - T.TOTAL, 'ok', 'wrong')
       FROM TRANS T WHERE T.TRANSID = $t"
[ "$(sql "$check")" = ok ] || fail "header amounts: $(sql "SELECT SUBTOTAL, TOTAL, CASH, TENDERED, CHANGE FROM TRANS WHERE TRANSID = $t")"
[ "$(sql "SELECT COUNT(*) FROM FILMLOG F JOIN TRANS T ON T.TRANSID = F.TRANSID WHERE T.SUBSID = 2 AND F.RETURNED = 1")" = 1 ] \
  || fail "the copy returned from the renewal window is not back"
echo "rentals renewed by keyboard; rows as expected; screenshots in $shots"
