#!/usr/bin/env bash
# Export and import in the real program under Xvfb, by keyboard alone: log in
# to the demonstration store; Ctrl+E writes the members' ID, first and last
# names and e-mail to a file; Ctrl+I loads a small file of members with a
# header row (a name with a comma in quotes, an accented letter) back in.
# The file and the rows in the store are checked with isql-fb. Screenshots
# go to the folder given as the second argument.
# Usage: exchange_run.sh PATH-TO-reelkeeper SCREENSHOT-FOLDER
set -u
app="$1"
shots="$2"
source "$(dirname "$0")/../../testsupport/counterdrive.sh"

out="$work/members.csv"
in="$work/new-members.csv"
printf 'Number,First,Last,Email\r\n7,Ann,"O'"'"'Hara, Jr",ann@example.com\r\n8,Zoë,Müller,\r\n' >"$in"

# A file dialog takes the typed path and Return as they come: bringing the
# newest window forward first could pick its completer's pop-up.
to_dialog() { sync_app; xdotool type --delay 20 "$1"; sync_app; xdotool key Return; sync_app; }

start_demo

# Export: a new file, the details as they come, four fields in order.
key ctrl+e
wait_active "Table Export Wizard"; shot 01-export-file
typ "$out"                                            # the name typed where the cursor is
key Return                                            # Next
shot 03-export-details
key Return                                            # Next: the field lists
key Home; key shift+Down; key Tab; key space          # ID and Firstname: >
key shift+Tab; key Home; key Down; key Tab; key space # Lastname: >
key shift+Tab; key Home; key Down; key Down; key Down; key Down; key Tab; key space   # Email: >
key Tab; key Tab; key Tab; key Tab; key Tab; key Tab  # <, >>, <<, the export list, Back, Finish
shot 04-export-fields
key space                                             # Finish
wait_active "Reel Keeper"

# Import: the small file, four fields, a header row, three fields mapped.
key ctrl+i
wait_active "Import Data Wizard"; shot 05-import-instructions
key Return                                            # Next
key space                                             # Browse...
wait_active "Import Data"; to_dialog "$in"
wait_active "Import Data Wizard"; shot 06-import-file
key Return                                            # Next
key Tab; typ "4"; key Tab; key space                  # fields per record; Start from second row
shot 07-import-details
key Return                                            # Next: preview and mapping
key Tab; typ "F"; key Tab; typ "L"; key Tab; typ "E"  # field 1 stays unmapped (IDs are generated)
shot 08-import-mapping
key Return                                            # Finish
wait_active "Quorvane"; shot 09-import-summary        # what was added, updated, refused
key Return
wait_active "Reel Keeper"; shot 10-after-import
stop_app

[ -f "$out" ] || fail "no export file"
members="$(sql "SELECT COUNT(*) FROM SUBSCRIBERS")"
lines="$(grep -c $'\r$' "$out")"
[ "$lines" = "$((members - 2))" ] || fail "export: $lines lines for $((members - 2)) members"
first="$(sql "SELECT '\"' || ID || '\",\"' || COALESCE(FIRSTNAME, '') || '\",\"' || COALESCE(LASTNAME, '') || '\",\"'
              || COALESCE(EMAIL, '') || '\"' FROM SUBSCRIBERS ORDER BY SUBSID ROWS 1")"
[ "$(head -1 "$out" | tr -d '\r')" = "$first" ] || fail "export's first line: $(head -1 "$out"), expected $first"
new="SUBSID > (SELECT MAX(SUBSID) - 2 FROM SUBSCRIBERS)"
[ "$(sql "SELECT COUNT(*) FROM SUBSCRIBERS WHERE $new AND ID = CAST(SUBSID AS VARCHAR(20))")" = 2 ] || fail "imported IDs"
[ "$(sql "SELECT FIRSTNAME || '|' || LASTNAME || '|' || EMAIL FROM SUBSCRIBERS WHERE $new AND EMAIL IS NOT NULL")" = "Ann|O'Hara, Jr|ann@example.com" ] ||
  fail "first imported member: $(sql "SELECT FIRSTNAME || '|' || LASTNAME FROM SUBSCRIBERS WHERE $new")"
[ "$(sql "SELECT OCTET_LENGTH(FIRSTNAME) || ':' || OCTET_LENGTH(LASTNAME) FROM SUBSCRIBERS WHERE $new AND EMAIL IS NULL")" = "4:7" ] ||
  fail "accented names not stored as UTF-8"
[ "$(sql "SELECT COUNT(*) FROM POINTS WHERE $new")" = 2 ] || fail "no POINTS rows for the imported members"
echo "export and import by keyboard; file and rows as expected; screenshots in $shots"
