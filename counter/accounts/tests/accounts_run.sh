#!/usr/bin/env bash
# Late returns and a member's account in the real program under Xvfb, by
# keyboard alone: log in to the demonstration store, rent two copies to
# member M1002 (F7), make them late in the store with isql-fb, return one
# with F8 (fine applied) and the other with F10 (bulk return), then open the
# member's "Account Status" from the rental window's "&Modify...": a refused
# amount, a credit and an arrears entry added, the arrears voided; and once
# more from the member window (F3). The ACCOUNTS rows and the balance are
# then checked with isql-fb. Screenshots of each window go to the folder
# given as the second argument.
# Usage: accounts_run.sh PATH-TO-reelkeeper SCREENSHOT-FOLDER
set -u
app="$1"
shots="$2"
source "$(dirname "$0")/../../../testsupport/counterdrive.sh"

# Opens the rental window of M1002.
rent_window() {
  key F7
  wait_active " "; typ "M1002"; key Return
  back_to "Rental" "$1"
}

start_demo

# ---- Two copies out to M1002, paid in cash ----
rent_window open
for ref in 100001 100010; do
  typ "$ref"; key Return
  back_to "Rental" "$ref"
done
key alt+t
wait_active "Payment"; key Return
wait_active "Change Calculator"; typ "50"; key Return
back_to "Reel Keeper" checkout

t="(SELECT MAX(TRANSID) FROM TRANS WHERE SUBSID = 2)"
[ "$(sql "SELECT COUNT(*) FROM FILMLOG WHERE TRANSID = $t AND RETURNED = 0")" = 2 ] || fail "the two copies are not out"
balance0="$(sql "SELECT ACCBAL FROM SUBSCRIBERS WHERE SUBSID = 2")"
# Both were due five days ago.
sql "UPDATE FILMLOG SET DUEDATE = DUEDATE - 5 WHERE TRANSID = $t; UPDATE INVENTORY SET DUE = DUE - 5 WHERE FILMID IN (1, 10); COMMIT" >/dev/null

# ---- F8: one copy back, the fine applied ----
key F8
wait_active "Return Item"; typ "100001"; key Return
wait_active "QuorVane"; shot 01-apply-fine; key Return   # Yes
wait_active "Return Item"; shot 02-return-item
key Escape
wait_active "Reel Keeper"

# ---- F10: the other with the bulk return ----
key F10
wait_active " "; typ "M1002"; key Return
wait_active "Bulk returns"; key alt+a; shot 03-bulk-returns
key alt+r
wait_active "Quorvane"; shot 04-bulk-question; key Return  # Yes
back_to "Reel Keeper" bulk

[ "$(sql "SELECT COUNT(*) FROM FILMLOG WHERE TRANSID = $t AND RETURNED = 1")" = 2 ] || fail "the copies are not back"
[ "$(sql "SELECT COUNT(*) FROM ACCOUNTS WHERE SUBSID = 2 AND TYPE = 1 AND ITEM = 'LATE FEE' AND AMOUNT > 0 AND TDATE = CURRENT_DATE")" = 2 ] ||
  fail "late fees: $(sql "SELECT ITEM, TYPE, AMOUNT, NOTES FROM ACCOUNTS WHERE SUBSID = 2")"

# ---- The account from the rental window's "Modify..." ----
rent_window again
shot 05-rental-before
key alt+m
wait_active "Account Status"; shot 06-account-status
key alt+n
wait_active "New Account Item"; typ "abc"; key Return
wait_active "QuorVane"; shot 07-invalid-amount; key Return
wait_active "New Account Item"; typ "5"                    # replaces the refused text
key alt+c; key alt+m; typ "goodwill"; key alt+t
shot 08-new-account-item; key Return
wait_active "Account Status"
key alt+n
wait_active "New Account Item"; typ "1.50"; key alt+m; typ "damaged case"; key Return  # Arrears preselected
wait_active "Account Status"; shot 09-two-entries-added
[ "$(sql "SELECT COUNT(*) FROM ACCOUNTS WHERE SUBSID = 2 AND ITEM = 'ARREARS' AND AMOUNT = 1.5")" = 1 ] || fail "no arrears entry"
key alt+v                                                   # the new entry is the one selected
shot 10-arrears-voided
key Escape
wait_active "Rental"; shot 11-rental-after
key alt+n                                                   # Cancel: nothing to rent
back_to "Reel Keeper" rental-cancel

# ---- ... and from the member window's "Modify..." ----
key F3
wait_active " "; typ "M1002"; key Return
wait_active "Add/Edit Customer"
key alt+m
wait_active "Account Status"; shot 12-account-from-member
key Escape
wait_active "Add/Edit Customer"; shot 13-member-after
key Escape
back_to "Reel Keeper" member

stop_app

[ "$(sql "SELECT COUNT(*) FROM ACCOUNTS WHERE SUBSID = 2 AND ITEM = 'CREDIT' AND TYPE = 0 AND AMOUNT = 5 AND NOTES = 'goodwill' AND TDATE = CURRENT_DATE")" = 1 ] ||
  fail "credit entry: $(sql "SELECT ITEM, TYPE, AMOUNT, NOTES FROM ACCOUNTS WHERE SUBSID = 2")"
[ "$(sql "SELECT COUNT(*) FROM ACCOUNTS WHERE SUBSID = 2 AND ITEM = 'ARREARS'")" = 0 ] || fail "the arrears entry was not voided"
[ "$(sql "SELECT COUNT(*) FROM ACCOUNTS WHERE SUBSID = 2")" = 3 ] || fail "entries: $(sql "SELECT ITEM, AMOUNT FROM ACCOUNTS WHERE SUBSID = 2")"
ledger="SELECT COALESCE(SUM(CASE TYPE WHEN 0 THEN AMOUNT WHEN 1 THEN -AMOUNT WHEN 2 THEN -AMOUNT ELSE 0 END) - SUM(TAX1) - SUM(TAX2), 0) FROM ACCOUNTS WHERE SUBSID = 2"
check="SELECT IIF(ACCBAL = ($ledger), 'ok', 'wrong') FROM SUBSCRIBERS WHERE SUBSID = 2"
[ "$(sql "$check")" = ok ] || fail "ACCBAL $(sql "SELECT ACCBAL FROM SUBSCRIBERS WHERE SUBSID = 2") is not the ledger's $(sql "$ledger")"
echo "balance before $balance0, after $(sql "SELECT ACCBAL FROM SUBSCRIBERS WHERE SUBSID = 2") (the ledger's)"
echo "late returns and the account by keyboard; rows as expected; screenshots in $shots"
