#!/usr/bin/env bash
# A sale and a stock delivery in the real program under Xvfb, by keyboard
# alone: log in to the demonstration store, F9, two products by F2 (one
# reaching its reorder level) and a copy for sale by its reference, finish
# in cash with change; then Ctrl+A adds delivered stock to two products.
# The rows in the store are checked with isql-fb. Screenshots go to the
# folder given as the second argument.
# Usage: sale_run.sh PATH-TO-reelkeeper SCREENSHOT-FOLDER
set -u
app="$1"
shots="$2"
source "$(dirname "$0")/../../../testsupport/counterdrive.sh"

start_demo

key F9
wait_active "Sale"; shot 01-sale
key F2
wait_active "Sell Product"; typ "P003"; key Tab; key ctrl+a; typ "2"; shot 02-product; key Return
wait_active "Sale"
key F2
wait_active "Sell Product"; typ "p008"; key Tab; key ctrl+a; typ "2"; key Return
wait_active "Sale"
key alt+i
wait_active "Reference #"; typ "100072"; shot 03-picker; key Return
wait_active "Sale"; shot 04-basket
key alt+f
shot 05-delete-question; key Escape                # keep the sold copy as "**Sold**"
wait_active "Change Calculator"; typ "100"; shot 06-change; key Return
shot 07-reorder
back_to "Reel Keeper" finish

key ctrl+a
wait_active "Adjust Stock"; typ "P011"; key Tab; key ctrl+a; typ "5"; shot 08-adjust; key Return
key Return                                                     # update another product: Yes
wait_active "Adjust Stock"; typ "P009"; key Tab; key ctrl+a; typ "3"; key Return
key Escape                                                     # No: the dialog closes
wait_active "Reel Keeper"
stop_app

t="(SELECT MAX(TRANSID) FROM TRANS)"
[ "$(sql "SELECT SUBSID || ':' || TRANSTYPE FROM TRANS WHERE TRANSID = $t")" = "-1:2" ] || fail "no sale header"
[ "$(sql "SELECT COUNT(*) FROM SALES WHERE TRANSREF = $t")" = 3 ] || fail "sale lines: $(sql "SELECT COUNT(*) FROM SALES WHERE TRANSREF = $t")"
[ "$(sql "SELECT COUNT(*) FROM SALES WHERE TRANSREF = $t AND PRODID = 72 AND RENTALSALE = 1")" = 1 ] || fail "no copy line"
[ "$(sql "SELECT AVAIL FROM INVENTORY WHERE FILMID = 72")" = "**Sold**" ] || fail "copy not marked sold"
for level in P003=22 P008=2 P009=3 P011=7; do
  got="$(sql "SELECT STOCKLEVEL FROM PRODUCTS WHERE ID = '${level%=*}'")"
  [ "$got" = "${level#*=}" ] || fail "stock of ${level%=*}: $got, expected ${level#*=}"
done
check="SELECT IIF(T.TOTAL = (SELECT SUM(TOTAL) FROM SALES WHERE TRANSREF = T.TRANSID) AND T.CASH = T.TOTAL
               AND T.TENDERED = 100 AND T.CHANGE = 100 - T.TOTAL, 'ok', 'wrong') FROM TRANS T WHERE T.TRANSID = $t"
[ "$(sql "$check")" = ok ] || fail "header amounts: $(sql "SELECT TOTAL, CASH, TENDERED, CHANGE FROM TRANS WHERE TRANSID = $t")"
echo "sale and stock delivery by keyboard; rows as expected; screenshots in $shots"
