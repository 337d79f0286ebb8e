#!/usr/bin/env bash
# Overdue notices from the real program under Xvfb, by keyboard alone: a
# loopback SMTP server that requires AUTH is started, the demonstration
# store's mail server is set in Options > "&Email Setup" (the password
# typed there is stored sealed), the overdue template is looked at, and
# E-mail > Overdue emails > Send... sends to the store's late members. The
# messages the server received are counted against the late members with an
# address in the store. Then account status notices with one address the
# server refuses (the failure list), and a wrong password ("Error sending
# mail!", nothing sent). Screenshots go to the folder given as the second
# argument.
# Usage: mail_run.sh PATH-TO-reelkeeper SCREENSHOT-FOLDER
set -u
app="$1"
shots="$2"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../testsupport/counterdrive.sh"

# ---- The server: AUTH required, ends when its standard input closes ----
mail_dir="$work/received"
mkdir -p "$mail_dir"
mkfifo "$work/smtp-in"
/usr/bin/python3 "$here/smtpserver.py" "$mail_dir" plain clerk 'Counter-Pass 9' <"$work/smtp-in" >"$work/smtp-port" 2>"$work/smtp.log" &
smtp_pid=$!
exec 3>"$work/smtp-in"
for _ in $(seq 1 50); do grep -q PORT "$work/smtp-port" 2>/dev/null && break; sleep 0.2; done
port="$(awk '/PORT/ {print $2}' "$work/smtp-port")"
[ -n "$port" ] || fail "the SMTP server did not start: $(cat "$work/smtp.log")"

start_demo

# ---- Options > Email Setup: the server, port, user and password ----
key ctrl+o
wait_active "Options"
key alt+e
key alt+o                                   # "Connection": the cursor to the server box
typ "127.0.0.1"
key Tab; key ctrl+a; typ "$port"
key Tab; typ "clerk"
key Tab; typ "Counter-Pass 9"
shot 01-email-setup
key Return
wait_active "Reel Keeper"

[ "$(sql "SELECT SERVERNAME || ':' || PORT || ':' || USERNAME FROM PDATA")" = "127.0.0.1:$port:clerk" ] ||
  fail "server settings: $(sql "SELECT SERVERNAME, PORT, USERNAME FROM PDATA")"
[ "$(sql "SELECT IIF(PASS STARTING WITH 'sb1:', 'sealed', 'clear') FROM PDATA")" = sealed ] || fail "the password is not sealed"
[ "$(sql "SELECT IIF(POSITION('Counter-Pass' IN PASS) = 0, 'ok', 'clear') FROM PDATA")" = ok ] || fail "the password is in clear"
[ "$(stat -c %a "$XDG_CONFIG_HOME/reelkeeper/mail.key")" = 600 ] || fail "the key file is not the user's alone"

# ---- E-mail > Overdue emails > Configure... ----
key alt+m; key o; key c
wait_active "Configure Overdue items Email"; shot 02-overdue-template
key Escape
wait_active "Reel Keeper"

# ---- E-mail > Overdue emails > Send... (1 day) ----
late="SELECT COUNT(DISTINCT T.SUBSID) FROM FILMLOG F JOIN TRANS T ON T.TRANSID = F.TRANSID
      JOIN SUBSCRIBERS S ON S.SUBSID = T.SUBSID
      WHERE F.RETURNED = 0 AND F.DUEDATE <= CURRENT_DATE - 1 AND TRIM(COALESCE(S.EMAIL, '')) <> ''"
expected="$(sql "$late")"
[ "$expected" -gt 0 ] || fail "the demonstration store has no late members with an address"
key alt+m; key o; key s
wait_active "Overdue emails"; shot 03-overdue-days
key Return
wait_active "Mailing list"; shot 04-mailing-list
key alt+s
wait_active "Quorvane"; shot 05-sent
key Return
wait_active "Reel Keeper"

received="$(ls "$mail_dir"/*.json 2>/dev/null | wc -l)"
[ "$received" = "$expected" ] || fail "$received messages received, $expected late members with an address"
grep -q '"auth": "clerk"' "$mail_dir/0001.json" || fail "the message was not sent logged in"
grep -q 'Overdue rentals' "$mail_dir/0001.json" || fail "subject: $(cat "$mail_dir/0001.json")"

# ---- Account status notices; the server refuses one member's address ----
owing="SELECT COUNT(*) FROM SUBSCRIBERS WHERE ACCBAL < 0 AND TRIM(COALESCE(EMAIL, '')) <> ''"
[ "$(sql "$owing")" -gt 1 ] || fail "the demonstration store has too few members in debt with an address"
sql "UPDATE SUBSCRIBERS SET EMAIL = 'refuse.' || EMAIL WHERE SUBSID = (SELECT MIN(SUBSID) FROM SUBSCRIBERS WHERE ACCBAL < 0 AND TRIM(COALESCE(EMAIL, '')) <> ''); COMMIT" >/dev/null
before="$(ls "$mail_dir"/*.json | wc -l)"
accounts="$(sql "$owing")"
key alt+m; key a; key s
wait_active "Mailing list"; shot 06-account-list
key alt+s
wait_active "Quorvane"; shot 07-one-refused
key Return
wait_active "Reel Keeper"
after="$(ls "$mail_dir"/*.json | wc -l)"
[ $((after - before)) = $((accounts - 1)) ] || fail "$((after - before)) account notices received, $((accounts - 1)) expected"
grep -q "not sent: 550" "$work/out.log" || fail "the refusal is not in the log"

# ---- A wrong password: nothing is sent ----
key ctrl+o
wait_active "Options"
key alt+e; key alt+o
key Tab; key Tab; key Tab; typ "wrong"
key Return
wait_active "Reel Keeper"
key alt+m; key c; key s
wait_active "Mailing list"
key alt+s
wait_active "Quorvane"; shot 08-error-sending
key Return
wait_active "Reel Keeper"
[ "$(ls "$mail_dir"/*.json | wc -l)" = "$after" ] || fail "a message went out with a wrong password"

stop_app
exec 3>&-
wait "$smtp_pid"
grep -q 'Counter-Pass' "$work/out.log" && fail "the password is in the program's output"
echo "$received overdue notices and $((after - before)) account notices (one refused) sent through the loopback server, none with a wrong password; screenshots in $shots"
