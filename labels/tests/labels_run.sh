#!/usr/bin/env bash
# Barcode labels in the real program under Xvfb, by keyboard alone: log in to
# the demonstration store; the design window opens from the side bar and is
# left with Esc; Tools > Print Item Barcodes lists six items by
# reference; the labels go to the preview, then to a PDF file. The PDF is
# rasterised at 300 dpi and every barcode read back with zbarimg; its first
# page is kept as a picture beside the screenshots.
# Usage: labels_run.sh PATH-TO-reelkeeper SCREENSHOT-FOLDER
set -u
app="$1"
shots="$2"
source "$(dirname "$0")/../../testsupport/counterdrive.sh"

pdf="$work/labels.pdf"
# Six copies of the demonstration store (checked against it at the end).
refs="100001 100002 100003 100004 100005 100006"

# Tools > Print Item Barcodes, the six references added one by one, OK.
list_items() {
  key alt+t; key p
  wait_active "Print Item Barcodes"
  for r in $refs; do typ "$r"; key Return; done
  shot "$1"
  key alt+o
  wait_active "Output Options"
}

start_demo

# The side bar's "Setup Barcode": Tab from the first left-hand button down to
# the side bar's "Tools" header, Space opens the group, its third button.
for _ in $(seq 1 16); do key Tab; done
key space; key Tab; key Tab; key Tab; key space   # past View and Void Transaction
wait_active "Setup Barcode"; shot 00-setup-barcode
key alt+1; key alt+y; key ctrl+a; typ "0.02"; key alt+b   # Info 1: to the top, bold
shot 00-setup-barcode-changed
key Escape
wait_active "Reel Keeper"

list_items 01-item-list
shot 02-output-options
key Return                                     # Preview is the default
wait_active "Report Preview"; shot 03-preview
key Escape
wait_active "Reel Keeper"

list_items 04-item-list-again
key alt+f; key alt+m; typ "$pdf"
shot 05-output-to-file
key Return
wait_active "Reel Keeper"

# Tools > Print Consecutive Barcodes: a run of references, only those in the store.
key alt+t; key b
wait_active "Print Consecutive Barcode"
typ "100001"; key Tab; typ "100040"; key alt+o
shot 06-consecutive
key alt+p
wait_active "Output Options"; key Return
wait_active "Report Preview"; shot 07-consecutive-preview
key Escape
wait_active "Print Consecutive Barcode"; key Escape
wait_active "Reel Keeper"
stop_app

[ "$(sql "SELECT COUNT(*) FROM INVENTORY WHERE REF IN ('${refs// /\',\'}')")" = 6 ] || fail "the six references are not demonstration items"
[ -s "$pdf" ] || fail "no PDF written"
pdftoppm -r 300 -png "$pdf" "$work/page"
cp "$work/page-1.png" "$shots/08-first-page.png"
got="$(zbarimg -q --raw -Sdisable -Scode39.enable "$work"/page-*.png | sort | tr '\n' ' ')"
# The demonstration references are digits: the symbol reads as the
# reference followed by its modulo-43 check character.
for r in $refs; do
  echo "$got" | grep -Eq "(^| )$r[0-9A-Z.$/+% -]( |$)" || fail "barcode of $r not read back (read: $got)"
done
[ "$(echo "$got" | wc -w)" = 6 ] || fail "six barcodes expected, read: $got"
echo "labels for six items previewed and written to PDF; barcodes read back; screenshots in $shots"
