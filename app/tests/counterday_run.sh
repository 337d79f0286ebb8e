#!/usr/bin/env bash
# A day at the counter in the real program under Xvfb (openbox as window
# manager), by keys and fast scans alone: a scan is the reference typed at
# 5 ms a character and Return, as a barcode scanner types it. The keys go to
# whatever window the window manager gave the keyboard: nothing here brings
# a window forward after a posting, so a window left without the keyboard
# fails the run. Rentals to members whose notices show as the window opens
# (rentals out and due, a reservation for today, an expired membership and
# card) are scanned at once; copies are scanned with the labels' Code 39
# check character in every window that reads them. Afterwards every copy
# scanned for rent must be in the store's FILMLOG.
#
# The keystrokes of each task are counted and written as a table to the
# file given as the third argument (docs/KEYSTROKES.md is that table).
# Usage: counterday_run.sh PATH-TO-reelkeeper SCREENSHOT-FOLDER [TABLE-FILE]
set -u
app="$1"
shots="$2"
table="${3:-$shots/keystrokes.md}"
source "$(dirname "$0")/../../testsupport/counterdrive.sh"

# ---- Keys as the clerk gives them, counted per task --------------------
task=""; keys=0; scans=0; steps=""
begin() { task="$1"; keys=0; scans=0; steps=""; }
note() { steps="${steps:+$steps, }$1"; }
# Keys to the window that has the keyboard; no window is brought forward.
k() { for c in "$@"; do xdotool key "$c"; keys=$((keys + 1)); note "$c"; sleep 0.15; done; }
# Text typed by the clerk: one keystroke a character.
t() { xdotool type --delay 40 "$1"; keys=$((keys + ${#1})); note "\"$1\""; sleep 0.15; }
# A scan: the reference and Return at scanner speed.
scan() { xdotool type --delay 5 "$1"; xdotool key Return; scans=$((scans + 1)); note "scan $1"; }
declare -a rows=()
finish_task() { rows+=("| $task | $keys | $scans | $steps |"); }

# Polls the window that has the keyboard (no window brought forward).
focused_is() { # title
  local w
  w=$(xdotool getactivewindow 2>/dev/null) || return 1
  [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] || return 1
  [ "$1" != "Reel Keeper" ] || [ -z "$mainwin" ] || [ "$w" = "$mainwin" ]
}
await() { # title [seconds]
  local n=$(( ${2:-15} * 10 ))
  for _ in $(seq 1 "$n"); do focused_is "$1" && return 0; sleep 0.1; done
  fail "'$1' does not have the keyboard (it is with '$(active)') in: $task"
}
# Answers whatever asks (the "Days" window, a question, a message) with
# Return, counted, until `title` has the keyboard again.
answer_until() { # title
  for _ in $(seq 1 8); do
    for _ in $(seq 1 10); do focused_is "$1" && return 0; sleep 0.1; done
    [ "$(active)" = "" ] && fail "no window has the keyboard in: $task"
    shot "asked-$(date +%s%N)"
    k Return
  done
  await "$1"
}
# After a scan the "Days" window or a question may come: the clerk waits
# to see whether one does (a scan into the "Days" window would be lost).
settle() { # title
  for _ in $(seq 1 15); do focused_is "$1" || break; sleep 0.1; done
  answer_until "$1"
}
# The main window has the keyboard again by itself after a posting.
main_again() { await "Reel Keeper" 5; }

# Code 39's modulo-43 check character of a reference of digits, capitals
# and "-. $/+%" (the demonstration store's references are digits).
check39() {
  local set="0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. \$/+%" s="$1" i sum=0 c
  for ((i = 0; i < ${#s}; i++)); do c="${s:i:1}"; c="${set%%"$c"*}"; sum=$((sum + ${#c})); done
  echo "${set:sum % 43:1}"
}
scanned_refs=()
rent_scans() { # member refs...
  local member="$1"; shift
  k F7; await " "
  scan "$member"
  await "Rental"                                      # notices in the strip, no box
  for ref in "$@"; do
    scan "$ref"; scanned_refs+=("$member:$ref")
    settle "Rental"
  done
}
# Checkout in cash: the payment as offered, the tendered amount typed.
pay_cash() { # tendered
  k alt+t; await "Payment"; k Return
  answer_until "Change Calculator"; t "$1"; k Return
}

# ---- Log in: store choice and the login, the demonstration store built ---
"$app" >"$work/out.log" 2>&1 &
pid=$!
begin "Log in"
for _ in $(seq 1 100); do xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && break; sleep 0.2; done
wait_active " "                                        # the store choice (brought forward once at start)
k Down; k Return
sleep 1; shot 00-building-demo                         # the busy cursor while the store is built
await "Log In" 90; k Return
await "Reel Keeper"
mainwin=$(xdotool getactivewindow)
shot 01-main
finish_task

# Members whose notices show when the rental window opens, and copies for
# them that are on the shelf, active, not reserved by anyone and new to them.
due_member=$(sql "SELECT FIRST 1 S.ID FROM SUBSCRIBERS S WHERE EXISTS (SELECT 1 FROM TRANS T JOIN FILMLOG F ON F.TRANSID = T.TRANSID WHERE T.SUBSID = S.SUBSID AND F.RETURNED = 0 AND F.DUEDATE < CURRENT_TIMESTAMP) AND S.ID <> 'M1002' ORDER BY S.SUBSID")
res_member=$(sql "SELECT FIRST 1 S.ID FROM SUBSCRIBERS S JOIN RESERVATIONS R ON R.CUSTID = S.SUBSID WHERE R.RENTALDATE = CURRENT_DATE AND S.ID NOT IN ('M1002', '$due_member') ORDER BY S.SUBSID")
exp_member=$(sql "SELECT FIRST 1 ID FROM SUBSCRIBERS WHERE ID NOT IN ('M1002', '$due_member', '$res_member') ORDER BY SUBSID DESC")
sql "UPDATE SUBSCRIBERS SET \"EXPIRY DATE\" = CURRENT_DATE - 30, CCEXPIRY = CURRENT_DATE - 1 WHERE ID = '$exp_member'; COMMIT" >/dev/null
[ -n "$due_member" ] && [ -n "$res_member" ] && [ -n "$exp_member" ] || fail "members with notices not found"
free_copies() { # member count
  sql "SELECT FIRST $2 I.REF FROM INVENTORY I WHERE I.AVAIL = 'Available' AND I.STATE = 0
       AND I.REF NOT IN ('100001', '100010', '100020', '100072')
       AND NOT EXISTS (SELECT 1 FROM RESERVATIONS R WHERE R.FILMID = I.FILMID AND R.RENTALDATE >= CURRENT_DATE)
       AND NOT EXISTS (SELECT 1 FROM INVENTORY J JOIN FILMLOG F ON F.FILMID = J.FILMID JOIN TRANS T ON T.TRANSID = F.TRANSID
                       JOIN SUBSCRIBERS S ON S.SUBSID = T.SUBSID WHERE J.TITLE = I.TITLE AND S.ID = '$1')
       ORDER BY I.FILMID DESC"
}

# ---- Rent two copies to a member, cash with change -----------------------
begin "Rent two copies to a member, cash with change"
rent_scans M1002 100001 "100010$(check39 100010)"
shot 02-rental
pay_cash 50
answer_until "Reel Keeper"
finish_task
shot 03-after-rental

# The item search (F2) finds a copy typed with its check character.
k F7; await " "; scan M1002; await "Rental"
k F2; await "Select Item"
k shift+Tab; k Home; k Tab                             # the field "Ref", back to the search
t "100020$(check39 100020)"; k Return
answer_until "Rental"
scanned_refs+=("M1002:100020")
shot 04-searched
pay_cash 50
answer_until "Reel Keeper"

# ---- Members whose notices pop up: scans right after the window opens ----
n=10
for member in "$due_member" "$res_member" "$exp_member"; do
  read -r -a copies <<<"$(free_copies "$member" 2)"
  [ "${#copies[@]}" = 2 ] || fail "no free copies for $member"
  begin "Rent to $member (notices)"
  rent_scans "$member" "${copies[0]}" "${copies[1]}$(check39 "${copies[1]}")"
  n=$((n + 1)); shot "$n-notices-$member"
  pay_cash 100
  answer_until "Reel Keeper"
done

# ---- Return one copy -----------------------------------------------------
begin "Return one copy"
k F8; await "Return Item"
scan "100001$(check39 100001)"
settle "Return Item"
shot 20-returned
k Escape; main_again
finish_task

# ---- Return a late copy and take the fee ---------------------------------
late=$(sql "SELECT FIRST 1 I.REF FROM FILMLOG F JOIN INVENTORY I ON I.FILMID = F.FILMID WHERE F.RETURNED = 0 AND F.DUEDATE < CURRENT_TIMESTAMP - 3 ORDER BY F.LOGID")
[ -n "$late" ] || fail "no late copy in the demonstration store"
begin "Return a late copy and take the fee"
k F8; await "Return Item"
scan "$late"
sleep 0.5; shot 21-fine-question
settle "Return Item"                             # "Item is N day(s) overdue. Apply fine?": Yes
k Escape; main_again
finish_task

# ---- Sell a product ------------------------------------------------------
begin "Sell a product, cash with change"
k F9; await "Sale"
k F2; await "Sell Product"
scan P003                                              # quantity 1: Enter is "OK"
await "Sale"; shot 22-sale
k alt+f; await "Change Calculator"; t "20"; k Return
answer_until "Reel Keeper"                             # a reorder message, when the level is reached
finish_task

# A copy for sale by its reference with the check character (the picker).
begin "Sell a copy by its reference"
k F9; await "Sale"
k alt+i; await "Reference #"
scan "100072$(check39 100072)"
await "Sale"
k alt+f
await "Quorvane"; k Escape                             # delete the sold copy? No: it stays "**Sold**"
await "Change Calculator"; t "50"; k Return
answer_until "Reel Keeper"
finish_task

# ---- Renew ---------------------------------------------------------------
begin "Renew a copy"
k F11; await " "
scan M1002
await "Renew Rental"
scan "100010$(check39 100010)"                         # the copy's row, extended
settle "Renew Rental"
await "Renew Rental"; shot 23-renewal
k alt+o; await "Payment"; k Return
answer_until "Change Calculator"; t "50"; k Return
answer_until "Reel Keeper"
finish_task

# ---- Reserve -------------------------------------------------------------
reserved=$(free_copies M1002 1)
begin "Reserve a copy for today"
k F6; await "New Reservation"
scan M1002
scan "$reserved$(check39 "$reserved")"
shot 24-reservation
k Return                                               # the date is today: "&OK"
await "Quorvane"; k Return                             # "Reservation complete!"
main_again
finish_task

# ---- Look up a member by card --------------------------------------------
begin "Look up a member by card"
k F3; await " "
scan "$due_member"
for _ in $(seq 1 50); do [ "$(active)" != " " ] && [ "$(active)" != "" ] && ! focused_is "Reel Keeper" && break; sleep 0.1; done
shot 25-member
k Escape
main_again
finish_task

stop_app

# ---- The store afterwards ------------------------------------------------
for pair in "${scanned_refs[@]}"; do
  member="${pair%%:*}"; ref="${pair#*:}"
  base="$ref"
  # a reference scanned with its check character is stored without it
  [ "$(sql "SELECT COUNT(*) FROM INVENTORY WHERE REF = '$ref'")" = 0 ] && base="${ref%?}"
  got=$(sql "SELECT COUNT(*) FROM FILMLOG F JOIN TRANS T ON T.TRANSID = F.TRANSID JOIN SUBSCRIBERS S ON S.SUBSID = T.SUBSID
             JOIN INVENTORY I ON I.FILMID = F.FILMID WHERE I.REF = '$base' AND S.ID = '$member' AND T.TDATE = CURRENT_DATE")
  [ "$got" = 1 ] || fail "copy $ref scanned for $member is not in FILMLOG ($got lines)"
done
[ "$(sql "SELECT RETURNED FROM FILMLOG F JOIN INVENTORY I ON I.FILMID = F.FILMID WHERE I.REF = '100001' AND F.TRANSID = (SELECT MAX(TRANSID) FROM FILMLOG G WHERE G.FILMID = F.FILMID)")" = 1 ] \
  || fail "100001 not returned"
[ "$(sql "SELECT COUNT(*) FROM ACCOUNTS A WHERE A.ITEM = 'LATE FEE' AND A.TDATE = CURRENT_DATE")" -ge 1 ] || fail "no late fee"
[ "$(sql "SELECT COUNT(*) FROM TRANS WHERE TRANSTYPE = 4 AND TDATE = CURRENT_DATE")" = 1 ] || fail "no renewal"
[ "$(sql "SELECT AVAIL FROM INVENTORY WHERE REF = '100072'")" = "**Sold**" ] || fail "100072 not sold"
[ "$(sql "SELECT COUNT(*) FROM RESERVATIONS R JOIN INVENTORY I ON I.FILMID = R.FILMID WHERE I.REF = '$reserved' AND R.RENTALDATE = CURRENT_DATE")" = 1 ] \
  || fail "no reservation of $reserved"

{
  echo "| Task | Keys | Scans | Keys and scans, in order |"
  echo "|---|---|---|---|"
  for r in "${rows[@]}"; do echo "$r"; done
} >"$table"
cat "$table"
echo "a day at the counter by keys and scans; every scanned copy in FILMLOG; screenshots in $shots"
