#!/usr/bin/env bash
# The whole program by keyboard alone, in the real program under Xvfb: log
# in to the demonstration store; open every window of the main window (by
# its key, through the menu with Alt, and with Tab and Space on the buttons),
# check its title, close it with Esc and see the main window active again;
# then create a member, a rental item and a reservation. The rows are
# checked with isql-fb, after File > Close. Screenshots of each window go to
# the folder given as the second argument.
# Usage: keyboard_run.sh PATH-TO-reelkeeper SCREENSHOT-FOLDER
set -u
app="$1"
shots="$2"
source "$(dirname "$0")/../../testsupport/counterdrive.sh"

main="Reel Keeper"
# The window now active is `title`: screenshot `name`, Esc, and the main
# window has the keyboard again.
close_with_esc() { # name title
  wait_active "$2"
  shot "$1"
  key Escape
  wait_active "$main"
}

start_demo; shot 02-main

# ---- The buttons, with Tab and Space. The main window starts with the
# cursor on its first button; Tab walks down the left-hand buttons, over the page tabs and the
# side bar's "Main" header, down the side bar's buttons to its "Tools"
# header, where Space opens the "Tools" group.
key space; close_with_esc 10-button-rent " "
key Tab; key space; close_with_esc 11-button-return "Return Item"
key Tab; key space; close_with_esc 11-button-sale "Sale"
key Tab; key space; close_with_esc 12-button-reservation "New Reservation"
key Tab; key space; close_with_esc 13-button-bulk-return " "
key Tab; key space; close_with_esc 14-button-movie-search "Select Item"
key Tab; key space; close_with_esc 14-button-renew " "
key Tab; key space; close_with_esc 15-button-open-drawer "Quorvane"
key Tab; key Tab; key Tab; key space; close_with_esc 16-side-products "Reference #"
key Tab; key space; close_with_esc 17-side-rental-items "Reference #"
key Tab; key space; close_with_esc 18-side-customers " "
key Tab; key space; close_with_esc 19-side-reservations "View/Modify Reservations"
key Tab; key space; close_with_esc 20-side-log-off "QuorVane"
key Tab; key space; close_with_esc 21-side-help "Reel Keeper Help"
key Tab; key space; shot 22-side-tools-open     # its buttons are not built yet
key shift+Tab; key space; shot 23-side-main-again

# ---- The commands by their keys.
key ctrl+o; wait_active "Options"; shot 30-options
n=1
for page in alt+c alt+g alt+r alt+p alt+d alt+e ctrl+Tab; do   # each page by its Alt key
  key "$page"; shot "30-options-$n"; n=$((n + 1))
done
key Escape; wait_active "$main"
key ctrl+w; close_with_esc 31-workers "Workers"
key ctrl+g; close_with_esc 32-categories "Rental Categories"
key F2; close_with_esc 33-new-customer "Add/Edit Customer"
key F3; close_with_esc 34-edit-customer " "
key F4; close_with_esc 35-new-item "Add/Edit Film"
key F5; close_with_esc 36-edit-item "Reference #"
key F6; close_with_esc 37-new-reservation "New Reservation"
key F7; close_with_esc 38-rent " "
key F8; close_with_esc 39-return "Return Item"
key F9; close_with_esc 39-sale "Sale"
key F10; close_with_esc 40-bulk-return " "
key F11; close_with_esc 40-renew " "
key ctrl+a; close_with_esc 40-adjust-stock "Adjust Stock"
key ctrl+m; close_with_esc 41-movie-search "Select Item"
key ctrl+F10; close_with_esc 42-new-product "Add/Edit Products"
key ctrl+F12; close_with_esc 43-edit-product "Reference #"
key ctrl+F2; close_with_esc 44-reservation-list "View/Modify Reservations"
key ctrl+d; close_with_esc 45-open-drawer "Quorvane"
key F1; close_with_esc 46-help "Reel Keeper Help"

# ---- The menu entries without a key of their own, with Alt.
key alt+f; menu l; close_with_esc 50-menu-log-off "QuorVane"
key alt+f; menu p g; close_with_esc 51-offer-1 "After x rentals get 1 free"
key alt+f; menu p r; close_with_esc 52-offer-2 "Rent x for y amount"
key alt+f; menu p x; close_with_esc 53-offer-3 "Rent x, get y free"
key alt+f; menu p p; close_with_esc 54-offer-4 "Rent 1 next half price"
key alt+f; menu p h; close_with_esc 55-offer-6 "Half rental rates"
key alt+c; menu d; close_with_esc 56-delete-customer " "
key alt+i; menu d; close_with_esc 57-delete-item "Reference #"
key alt+i; menu m                         # first a note, titled as the program
end=$((SECONDS + 20))
while [ "$(xdotool getactivewindow)" = "$mainwin" ] && [ "$SECONDS" -le "$end" ]; do sleep 0.05; done
[ "$(active)" = "$main" ] && [ "$(xdotool getactivewindow)" != "$mainwin" ] || fail "no note before the mass delete"
shot 58-mass-delete-note; xdotool key Return; sync_app
close_with_esc 58-mass-delete "Reference #"
key alt+p; menu d; close_with_esc 59-delete-product "Reference #"
key alt+t; menu v; close_with_esc 59-view-transaction "Select transaction"
key alt+t; menu t; close_with_esc 59-void-transaction "Select transaction"
key alt+h; menu a; close_with_esc 60-about "About"

# ---- A member: ID, names, address, telephone, e-mail; saved with Alt+O.
key F2; wait_active "Add/Edit Customer"
typ "KB100"; key Tab                      # replaces the suggested ID
typ "Kim"; key Tab; typ "Q"; key Tab; typ "Board"; key Tab
typ "1 Key Street"; key Tab
typ "555-0100"; key Tab; typ "kim@example.com"
shot 70-member-typed
key alt+o
wait_active "Quorvane"; shot 71-member-another; key alt+n   # no other member
wait_active "$main"

# ---- A rental item: title, reference, genre; the first category chosen with
# the arrows; saved with Enter (the default button).
key F4; wait_active "Add/Edit Film"
typ "Keyboard Run"; key Tab
key ctrl+a; typ "KB-1"; key Tab
typ "Drama"
for _ in $(seq 1 10); do key Tab; done    # rating, director, release date, data 1-3, state, format, group
key Down                                  # the first rental category
shot 72-item-typed
key Return
wait_active "Quorvane"; shot 73-item-another; key alt+n
wait_active "$main"

# ---- A reservation of that item for that member, for tomorrow.
key F6; wait_active "New Reservation"
typ "KB100"; key Return                   # looks the member up, on to the item
typ "KB-1"; key Return                    # looks the item up, on to the date
# The cursor is in the date as after Tab; two digits set the day. Tomorrow,
# or on the last day of a month today again (the month is not changed here).
when=$(date -d tomorrow +%F)
[ "$(date -d tomorrow +%m)" = "$(date +%m)" ] || when=$(date +%F)
typ "$(date -d "$when" +%d)"
shot 74-reservation-typed
key alt+o
wait_active "Quorvane"; shot 75-reservation-done; key Return
wait_active "$main"; shot 76-main-after

# ---- File > Close ends the program.
key alt+f; menu c
end=$((SECONDS + 20))
while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -le "$end" ]; do sleep 0.05; done
kill -0 "$pid" 2>/dev/null && fail "File > Close did not end the program"
wait "$pid"; pid=""

member="SELECT FIRSTNAME || '|' || \"INITIAL\" || '|' || LASTNAME || '|' || TEL || '|' || EMAIL || '|' || ADDRESS FROM SUBSCRIBERS WHERE ID = 'KB100'"
[ "$(sql "$member")" = "Kim|Q|Board|555-0100|kim@example.com|1 Key Street" ] || fail "member row: $(sql "$member")"
item="SELECT TITLE || '|' || GENRE || '|' || AVAIL || '|' || IIF(CATID IS NULL, 'no category', 'category') FROM INVENTORY WHERE REF = 'KB-1'"
[ "$(sql "$item")" = "Keyboard Run|Drama|Available|category" ] || fail "item row: $(sql "$item")"
res="SELECT COUNT(*) FROM RESERVATIONS R JOIN SUBSCRIBERS S ON S.SUBSID = R.CUSTID
     JOIN INVENTORY I ON I.FILMID = R.FILMID WHERE S.ID = 'KB100' AND I.REF = 'KB-1' AND R.RENTALDATE = '$when'"
[ "$(sql "$res")" = 1 ] || fail "reservation row: $(sql "SELECT * FROM RESERVATIONS")"
echo "every window opened and closed by keyboard; member, item and reservation rows as expected; screenshots in $shots"
