#!/usr/bin/env bash
# The capture window in the real program under Xvfb, by keyboard alone: a
# new member's window, Alt+P opens "Take Customer Photograph", which says
# that no camera is attached (none is here) and closes with Esc; the member
# window is still there. Screenshots go to the folder given as the second
# argument.
# Usage: photos_run.sh PATH-TO-reelkeeper SCREENSHOT-FOLDER
set -u
app="$1"
shots="$2"
source "$(dirname "$0")/../../testsupport/counterdrive.sh"

start_demo
key F2; wait_active "Add/Edit Customer"
key alt+p
wait_active "Take Customer Photograph"; sync_app; shot 01-capture-window
key Escape
wait_active "Add/Edit Customer"; shot 02-member-window
key Escape
wait_active "Reel Keeper"
kill -0 "$pid" || fail "the program ended"
stop_app
echo "photos run passed"
