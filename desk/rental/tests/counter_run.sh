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
source "$(dirname "$0")/../../../testsupport/counterdrive.sh"

start_demo; shot 01-main

key F7
wait_active " "; typ "M1002"; shot 02-member; key Return
back_to "Rental" open; shot 03-rental
for ref in 100001 100010 100020; do
  typ "$ref"; key Return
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

stop_app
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
