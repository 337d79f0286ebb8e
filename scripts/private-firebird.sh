#!/usr/bin/env bash
# A private Firebird server (Debian's firebird3.0-server) for the tests of a
# store kept by a server, and for trying several counters on one PC. It runs
# as a child of this script's caller with a root folder of its own in DIR:
# its own firebird.conf (a free port on 127.0.0.1 only, its own lock and
# temporary folders), its own security database with users this script
# makes, its databases under DIR/data. No system service is touched.
#
#   private-firebird.sh start DIR   starts it (made on first use; a second
#                                   start in the same DIR keeps its port,
#                                   users and databases) and writes DIR/server.env
#   private-firebird.sh stop DIR    stops it (the folder stays)
#   private-firebird.sh clean DIR   stops it and removes DIR
#
# DIR/server.env holds shell assignments: FB_HOST, FB_PORT, FB_DATA (the
# databases' folder), FB_USER / FB_PASSWORD (a user who may create
# databases), FB_PLAIN_USER / FB_PLAIN_PASSWORD (one who may not),
# FB_ADMIN_PASSWORD (the server's SYSDBA).
set -euo pipefail

cmd="${1:-}"; dir="${2:-}"
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop|clean DIR" >&2; exit 2; }

stop_server() {
  local pidfile="$1/server.pid"
  [ -f "$pidfile" ] || return 0
  local pid; pid="$(cat "$pidfile")"
  # Only a process that is our server (its environment names our root).
  if [ -r "/proc/$pid/environ" ] && tr '\0' '\n' < "/proc/$pid/environ" | grep -qx "FIREBIRD=$1/root"; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -f "$pidfile"
}

case "$cmd" in
  stop) [ -d "$dir" ] && stop_server "$(cd "$dir" && pwd)"; exit 0 ;;
  clean) if [ -d "$dir" ]; then d="$(cd "$dir" && pwd)"; stop_server "$d"; rm -rf "$d"; fi; exit 0 ;;
  start) ;;
  *) echo "unknown command $cmd" >&2; exit 2 ;;
esac

server=/usr/sbin/firebird
[ -x "$server" ] || { echo "The Firebird server is not installed (Debian package firebird3.0-server)" >&2; exit 1; }
command -v isql-fb >/dev/null || { echo "isql-fb is not installed (Debian package firebird3.0-utils)" >&2; exit 1; }
sys=""
for c in /usr/lib/*/firebird/3.0 /usr/lib/firebird/3.0; do [ -d "$c/plugins" ] && { sys="$c"; break; }; done
[ -n "$sys" ] || { echo "Firebird 3's library folder is missing" >&2; exit 1; }

mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"
root="$dir/root"
stop_server "$dir"
mkdir -p "$root" "$dir/sec" "$dir/lock" "$dir/tmp" "$dir/data"

secret() { head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20; }
free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

if [ ! -f "$dir/server.env" ]; then
  cat > "$dir/server.env.new" <<ENV
FB_HOST=127.0.0.1
FB_PORT=$(free_port)
FB_DATA=$dir/data
FB_USER=rkcounter
FB_PASSWORD=$(secret)
FB_PLAIN_USER=rkplain
FB_PLAIN_PASSWORD=$(secret)
FB_ADMIN_PASSWORD=$(secret)
ENV
  chmod 600 "$dir/server.env.new"
  rm -f "$dir/sec/security3.fdb"
fi
envfile="$dir/server.env"; [ -f "$envfile" ] || envfile="$dir/server.env.new"
# shellcheck disable=SC1090
. "$envfile"

for name in plugins UDF firebird.msg plugins.conf; do ln -sfn "$sys/$name" "$root/$name"; done
# The character sets are loaded only from a real copy at $(root)/intl.
mkdir -p "$root/intl"
ln -sfn "$sys/intl/fbintl.conf" "$root/intl/fbintl.conf"
cp -f "$sys/intl/libfbintl.so" "$root/intl/libfbintl.so"
cat > "$root/firebird.conf" <<CONF
# Written by scripts/private-firebird.sh: a private server on loopback.
ServerMode = Super
RemoteServicePort = $FB_PORT
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/sec/security3.fdb
DatabaseAccess = Restrict $dir/data;$dir/sec
AuthServer = Srp
UserManager = Srp
WireCrypt = Enabled
DefaultDbCachePages = 2048
CpuAffinityMask = 1
CONF
cat > "$root/databases.conf" <<CONF
security.db = $dir/sec/security3.fdb
CONF

export FIREBIRD="$root" FIREBIRD_LOCK="$dir/lock" FIREBIRD_TMP="$dir/tmp"

if [ ! -f "$dir/sec/security3.fdb" ]; then
  # The security database, made in embedded mode: the server's own schema,
  # then the administrator and the two users.
  rm -f "$dir/sec/security3.fdb.new"
  isql-fb -q -user SYSDBA <<SQL >/dev/null
CREATE DATABASE '$dir/sec/security3.fdb.new';
SQL
  isql-fb -q -user SYSDBA "$dir/sec/security3.fdb.new" -i /usr/share/firebird/3.0/security.sql >/dev/null
  mv "$dir/sec/security3.fdb.new" "$dir/sec/security3.fdb"
  isql-fb -q -user SYSDBA "$dir/sec/security3.fdb" <<SQL >/dev/null
CREATE USER SYSDBA PASSWORD '$FB_ADMIN_PASSWORD' USING PLUGIN Srp;
CREATE USER $FB_USER PASSWORD '$FB_PASSWORD' USING PLUGIN Srp;
CREATE USER $FB_PLAIN_USER PASSWORD '$FB_PLAIN_PASSWORD' USING PLUGIN Srp;
GRANT CREATE DATABASE TO USER $FB_USER;
COMMIT;
SQL
  [ -f "$dir/server.env.new" ] && mv "$dir/server.env.new" "$dir/server.env"
fi

# The server itself, in the background, on one core (the machine is shared).
nohup "$server" > "$dir/server.log" 2>&1 < /dev/null &
echo $! > "$dir/server.pid"
for _ in $(seq 200); do
  if (echo > "/dev/tcp/127.0.0.1/$FB_PORT") 2>/dev/null; then
    echo "$dir/server.env"
    exit 0
  fi
  kill -0 "$(cat "$dir/server.pid")" 2>/dev/null || break
  sleep 0.1
done
echo "The private Firebird server did not start; its log:" >&2
cat "$dir/server.log" "$root/firebird.log" 2>/dev/null >&2 || true
stop_server "$dir"
exit 1
