#!/usr/bin/env bash
# Every report of the Reports tab in the real program under Xvfb, by keyboard
# alone, on the demonstration store: each one to the preview (a screenshot)
# and to a PDF file, whose first page is rasterised beside the screenshots
# and whose text must carry the report's title. Screenshots and pages go to
# the folder given as the second argument.
# Usage: reports_run.sh PATH-TO-reelkeeper SCREENSHOT-FOLDER
set -u
app="$1"
shots="$2"
source "$(dirname "$0")/../../testsupport/counterdrive.sh"

# caption typed to find the entry | file name | title in the report
reports=(
  "Overdue|overdue|Late Rentals"
  "Rentals due|due-today|Rentals Due Today"
  "Top 20|top20|Top 20 Rental Items"
  "Products|products|Products"
  "Current|current|Current Rentals"
  "Today's Rentals|todays-rentals|Today's Rentals"
  "Members|members|Customers"
  "Rental items|rental-items|Rental Items"
  "Today's Res|todays-reservations|Today's Reservations"
  "Customers with d|debt|Customers in Debt"
  "Rentals over p|period|Rentals Report"
  "Customers with c|credit|Customers with Credit"
  "Movie|performance|Movie Performance Report"
  "Rental Ren|renewals|Renewed Rentals Report"
  "Revenue R|revenue|Revenue Summary"
  "Sale|sale-revenue|Sales Revenue"
  "Prepaid|prepaid|Prepaid Rental Sales Report"
  "Voided|voided|Voided Transactions"
  "Cash|cash-up|Cash-up by Payment and Worker"
)

start_demo
key ctrl+Tab                       # the Reports tab, the cursor in the list
for _ in 1 2 3 4 5 6 7; do key shift+Tab; done   # the sections of To and From, the range
key Up; key Up; key Left; key space   # from Custom up and over to Year To Date
key ctrl+Tab; key ctrl+Tab         # round the tabs: the cursor back in the list
shot 00-reports-tab

# The entry whose caption starts with $1 is selected by typing it in the
# list. A list view takes keys typed within the application's keyboard
# input interval (0.4 s) as one search: a pause that long first, so the
# list starts a new one (a timer of the list's, not a wait for the program).
pick() { sleep 0.45; typ "$1"; }

n=1
for r in "${reports[@]}"; do
  IFS='|' read -r find name title <<<"$r"
  tag=$(printf '%02d-%s' "$n" "$name")
  pick "$find"; key Return
  if [ "$name" = overdue ]; then wait_active "Late Rentals Report"; key Return; fi
  wait_active "Output Options"; key alt+v; key Return
  wait_active "Report Preview"; sync_app; shot "$tag-preview"; key Escape
  wait_active "Reel Keeper"
  pick "$find"; key Return
  if [ "$name" = overdue ]; then wait_active "Late Rentals Report"; key Return; fi
  wait_active "Output Options"; key alt+f; key alt+m; typ "$work/$name.pdf"; key Return
  back_to "Reel Keeper" "$name"
  [ -s "$work/$name.pdf" ] || fail "$name: no PDF"
  pdftotext -layout "$work/$name.pdf" - | grep -qF "$title" || fail "$name: '$title' not in the PDF"
  pdftoppm -png -r 60 -f 1 -l 1 "$work/$name.pdf" "$shots/$tag-page"
  n=$((n + 1))
done
# The two graphs open in windows of their own.
for g in "Revenue o|revenue-graph" "Rentals over t|rentals-graph"; do
  IFS='|' read -r find name <<<"$g"
  pick "$find"; key Return
  wait_active "Quorvane Chart Report"; sync_app; shot "$n-$name"; key Escape
  wait_active "Reel Keeper"
  n=$((n + 1))
done
stop_app
echo "every report to preview and PDF, both graphs shown"
