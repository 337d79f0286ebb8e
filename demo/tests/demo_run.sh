#!/usr/bin/env bash
# The demonstration store at first start in the real program under Xvfb:
# choose it (it is built with its months of history), then screenshots of
# the main window, the rental window (F7) of a member with overdue copies
# and the Reports tab. The store's "today" is checked with isql-fb: copies
# due today and overdue, reservations for today, members owing and in
# credit, products at their reorder level.
# Usage: demo_run.sh PATH-TO-reelkeeper SCREENSHOT-FOLDER
set -u
app="$1"
shots="$2"
source "$(dirname "$0")/../../testsupport/counterdrive.sh"

start_demo; shot 01-main

today="CAST('NOW' AS DATE)"
for check in \
  "due today:SELECT COUNT(*) FROM FILMLOG WHERE RETURNED = 0 AND CAST(DUEDATE AS DATE) = $today" \
  "overdue:SELECT COUNT(*) FROM FILMLOG WHERE RETURNED = 0 AND CAST(DUEDATE AS DATE) < $today" \
  "reserved for today:SELECT COUNT(*) FROM RESERVATIONS WHERE RENTALDATE = $today" \
  "owing:SELECT COUNT(*) FROM SUBSCRIBERS WHERE ACCBAL < 0" \
  "in credit:SELECT COUNT(*) FROM SUBSCRIBERS WHERE ACCBAL > 0" \
  "at reorder level:SELECT COUNT(*) FROM PRODUCTS WHERE STOCKLEVEL <= REORDERLEVEL"; do
  n="$(sql "${check#*:}")"
  [ "${n:-0}" -gt 0 ] 2>/dev/null || fail "nothing ${check%%:*} in the demonstration store (got '$n')"
  echo "${check%%:*}: $n"
done

# The member with the most overdue copies.
member="$(sql "SELECT FIRST 1 S.ID FROM SUBSCRIBERS S JOIN TRANS T ON T.SUBSID = S.SUBSID
               JOIN FILMLOG F ON F.TRANSID = T.TRANSID
               WHERE F.RETURNED = 0 AND CAST(F.DUEDATE AS DATE) < $today
               GROUP BY S.ID ORDER BY COUNT(*) DESC, S.ID")"
[ -n "$member" ] || fail "no member with overdue copies"
echo "member with overdue copies: $member"

key F7
wait_active " "; typ "$member"; key Return
shot 02-rental-opening                 # what the window says first
back_to "Rental" open; shot 03-rental
key alt+v                                         # "View...": the copies out, the overdue ones among them
shot 04-current-rentals
key Escape
wait_active "Rental"
key Escape
back_to "Reel Keeper" close-rental

# The Reports tab, by a click on its tab (the left-hand buttons hold the focus).
front
eval "$(xdotool getwindowgeometry --shell "$mainwin")"
xdotool mousemove --window "$mainwin" 300 80 click 1
sync_app; shot 05-reports
stop_app
echo "demonstration store built at first start; screenshots in $shots"
