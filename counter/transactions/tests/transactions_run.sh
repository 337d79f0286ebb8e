#!/usr/bin/env bash
# Looking back at the counter in the real program under Xvfb, by keyboard
# alone: log in to the demonstration store, rent two copies to member M1002
# (F7), view that transaction (Tools, View Transaction), open the member's
# rental history (F3, Rental History) and the copy's (F5, Rental History),
# then void the transaction (Tools, Void Transaction). The rows in the
# store are checked with isql-fb. Screenshots go to the folder given as the
# second argument.
# Usage: transactions_run.sh PATH-TO-reelkeeper SCREENSHOT-FOLDER
set -u
app="$1"
shots="$2"
source "$(dirname "$0")/../../../testsupport/counterdrive.sh"

start_demo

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
t="$(sql "SELECT MAX(TRANSID) FROM TRANS")"
[ -n "$t" ] || fail "no transaction"

key alt+t; key v                               # Tools, View Transaction
wait_active "Select transaction"; typ "$t"; shot 01-picker; key Return
wait_active "Details for Transaction $t"; shot 02-details; key Return
wait_active "Reel Keeper"

key F3
wait_active " "; typ "M1002"; key Return
wait_active "Add/Edit Customer"; key alt+h
wait_active "Rental History"; shot 03-member-history; key Escape
wait_active "Add/Edit Customer"; key Escape
wait_active "Reel Keeper"

key F5
wait_active "Reference #"; typ "100001"; key Return
wait_active "Add/Edit Film"; key alt+h
wait_active "Rental History"; shot 04-item-history; key Return
wait_active "Add/Edit Film"; key Escape
wait_active "Reel Keeper"

key alt+t; key t                               # Tools, Void Transaction
wait_active "Select transaction"; typ "$t"; key Return
shot 05-confirm; key alt+y                     # Yes (No is the default of a void)
shot 06-voided
back_to "Reel Keeper" voided
stop_app

[ "$(sql "SELECT COUNT(*) FROM TRANS WHERE TRANSID = $t")" = 0 ] || fail "transaction still there"
[ "$(sql "SELECT COUNT(*) FROM DELTRANS WHERE TRANSID = $t AND SUBSID = 2")" = 1 ] || fail "no audit row"
[ "$(sql "SELECT COUNT(*) FROM DELDETAIL WHERE TTYPE = 1 AND ITEMID IN (1, 10)")" = 2 ] || fail "no audit lines"
[ "$(sql "SELECT COUNT(*) FROM INVENTORY WHERE FILMID IN (1, 10) AND AVAIL = 'Available'")" = 2 ] || fail "copies not back"
[ "$(sql "SELECT COUNT(*) FROM ACCOUNTS WHERE SUBSID = 2 AND ITEM = 'DEBIT' AND AMOUNT = 0")" = 1 ] || fail "no reversing entry"
echo "transaction viewed and voided, histories opened, by keyboard; rows as expected; screenshots in $shots"
