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
source "$(dirname "$0")/../../../testsupport/counterdrive.sh"

start_demo

# The demonstration store has nothing out: rent two copies first.
key F7
wait_active " "; typ "M1002"; key Return
back_to "Rental" open
for ref in 100001 100010; do
  typ "$ref"; key Return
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

stop_app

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
