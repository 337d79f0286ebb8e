#!/usr/bin/env bash
# A private CUPS scheduler for the print tests and for trying the receipt
# printer and the cash drawer without real hardware. It listens on a socket
# in DIR only (point CUPS_SERVER at it), and each of its raw queues writes
# every job, unfiltered, to DIR/out/<queue>-<job id>.prn (and the job's
# title to the same name + .title).
#
#   private-cups.sh start DIR QUEUE...   starts it, adds the queues (the first
#                                        is the default), prints the socket
#   private-cups.sh stop DIR
set -euo pipefail

cmd="${1:-}"; dir="${2:-}"
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR [QUEUE...]" >&2; exit 2; }
shift 2

if [ "$cmd" = stop ]; then
  if [ -f "$dir/cupsd.pid" ]; then
    pid="$(cat "$dir/cupsd.pid")"
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    rm -f "$dir/cupsd.pid"
  fi
  exit 0
fi
[ "$cmd" = start ] || { echo "unknown command $cmd" >&2; exit 2; }

cupsd="$(command -v cupsd || echo /usr/sbin/cupsd)"
[ -x "$cupsd" ] || { echo "cupsd is not installed (Debian package cups-daemon)" >&2; exit 1; }
command -v lpadmin >/dev/null || { echo "lpadmin is not installed (Debian package cups-client)" >&2; exit 1; }

dir="$(mkdir -p "$dir" && cd "$dir" && pwd)"
mkdir -p "$dir"/{conf,spool,tmp,cache,state,log,out,bin/backend,bin/filter}
chmod 0777 "$dir/out"
ln -sfn /usr/lib/cups/daemon "$dir/bin/daemon"

# The backend: the job file (or standard input) to a file named after the
# queue and the job, written whole before it appears.
cat > "$dir/bin/backend/capture" <<'BACKEND'
#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "Capture to file"'; exit 0; fi
out="${DEVICE_URI#capture:}-$1.prn"
printf '%s' "$3" > "$out.title"
if [ $# -ge 6 ]; then cat "$6" > "$out.part"; else cat > "$out.part"; fi
mv "$out.part" "$out"
BACKEND
chmod 0700 "$dir/bin/backend/capture"

sock="$dir/cups.sock"
cat > "$dir/conf/cups-files.conf" <<CONF
ServerRoot $dir/conf
RequestRoot $dir/spool
TempDir $dir/tmp
CacheDir $dir/cache
StateDir $dir/state
ServerBin $dir/bin
DataDir /usr/share/cups
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
SystemGroup $(id -gn)
CONF
cat > "$dir/conf/cupsd.conf" <<CONF
Listen $sock
LogLevel info
WebInterface No
Browsing Off
DefaultAuthType None
<Location />
Order allow,deny
Allow all
</Location>
<Policy default>
<Limit All>
Order deny,allow
Allow all
</Limit>
</Policy>
CONF

"$cupsd" -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" > "$dir/log/cupsd.out" 2>&1 &
echo $! > "$dir/cupsd.pid"

export CUPS_SERVER="$sock"
for _ in $(seq 100); do
  if lpstat -r 2>/dev/null | grep -q "is running"; then break; fi
  if ! kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null; then
    echo "cupsd stopped:" >&2; cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true; exit 1
  fi
  sleep 0.1
done
lpstat -r | grep -q "is running" || { echo "cupsd did not answer" >&2; exit 1; }

first=""
for q in "$@"; do
  lpadmin -p "$q" -E -v "capture:$dir/out/$q"
  [ -n "$first" ] || first="$q"
done
[ -z "$first" ] || lpadmin -d "$first"
echo "$sock"
