#!/usr/bin/env bash
# Backup and restore in the real program under Xvfb, by keyboard alone: log
# in to the demonstration store; Ctrl+B writes a backup (bsdtar lists it);
# Ctrl+B to the same name asks before replacing it; a member added at
# another "counter" (isql-fb) after the backup is gone again after Ctrl+R
# restores it, the replaced store kept beside it; a text file named .bck is
# refused. Screenshots go to the folder given as the second argument.
# Usage: backup_run.sh PATH-TO-reelkeeper SCREENSHOT-FOLDER
set -u
app="$1"
shots="$2"
source "$(dirname "$0")/../../testsupport/counterdrive.sh"

archive="$work/monday.bck"
to_dialog() { sync_app; xdotool type --delay 20 "$1"; sync_app; xdotool key Return; sync_app; }

start_demo
members=$(sql "SELECT COUNT(*) FROM SUBSCRIBERS")

# Backup: the name without its extension; .bck is added.
key ctrl+b
wait_active "Backup"; shot 01-backup-file
to_dialog "$work/monday"
# "The backup is complete: ...": a box titled as the program, over the main window.
for _ in $(seq 1 150); do
  [ "$(active)" = "Reel Keeper" ] && [ "$(xdotool getactivewindow 2>/dev/null)" != "$mainwin" ] && break
  front; sleep 0.2
done
shot 01b-backup-complete; key Return
wait_active "Reel Keeper"
[ -f "$archive" ] || fail "no backup file written"
bsdtar -tf "$archive" >"$work/list" || fail "bsdtar cannot read the backup"
grep -qx "DEMO.FDB" "$work/list" || fail "the backup holds no DEMO.FDB: $(cat "$work/list")"
[ ! -e "$archive.part" ] || fail "a partial backup file was left behind"

# The same name again: asked first; No keeps the file as it is.
before=$(stat -c %Y.%s "$archive")
key ctrl+b
wait_active "Backup"; to_dialog "$archive"
wait_active "Backup"; shot 02-replace-question
key n
wait_active "Reel Keeper"
[ "$(stat -c %Y.%s "$archive")" = "$before" ] || fail "the backup file changed after No"

# The program still works on the same store after the backup.
key F2
wait_active "Add/Edit Customer"; shot 03-after-backup
key Escape
wait_active "Reel Keeper"

# Another counter adds a member after the backup.
sql "INSERT INTO SUBSCRIBERS (SUBSID, ID, LASTNAME) VALUES (990001, 'AFTER-BACKUP', 'Later'); COMMIT" >/dev/null
[ "$(sql "SELECT COUNT(*) FROM SUBSCRIBERS")" = "$((members + 1))" ] || fail "the other counter's member is missing"

# A text file named .bck is refused; the store stays as it is.
echo "not a backup" >"$work/letter.bck"
key ctrl+r
wait_active "Restore"; to_dialog "$work/letter.bck"
wait_active "Restore"
key Return                                   # Restore now? Yes
shot 04-refused
back_to "Reel Keeper" refused
[ "$(sql "SELECT COUNT(*) FROM SUBSCRIBERS")" = "$((members + 1))" ] || fail "a refused restore changed the store"

# Restore the backup: the member added since is gone, the old store kept.
key ctrl+r
wait_active "Restore"; shot 05-restore-file
to_dialog "$archive"
wait_active "Restore"; shot 06-restore-question
key Return                                   # Yes
wait_active "Restore"; shot 07-restored
key Return
wait_active "Log In"; shot 08-login-again
key Return
wait_active "Reel Keeper"
[ "$(sql "SELECT COUNT(*) FROM SUBSCRIBERS")" = "$members" ] || fail "the restored store still holds the later member"
[ -f "$work/data/DEMO.FDB.before-restore" ] || fail "the replaced store was not kept"
[ ! -e "$work/data/DEMO.FDB.restoring" ] || fail "the restoring file was left behind"
shot 09-done

stop_app
echo "backup run passed"
