#!/usr/bin/env bash
# Installs the Debian packages of scripts/debian-packages.txt that are missing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mapfile -t wanted < <(grep -vE '^\s*(#|$)' "$here/debian-packages.txt")
missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo apt-get update -qq
# Packages with a service (firebird3.0-server, cups-daemon) must not start
# or enable it: the tests start their own private instances. Debian's
# invoke-rc.d asks /usr/sbin/policy-rc.d, whose exit code 101 forbids it.
policy=/usr/sbin/policy-rc.d
own_policy=""
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
  $sudo chmod 755 "$policy"
  own_policy=1
fi
restore_policy() { if [ -n "$own_policy" ]; then $sudo rm -f "$policy"; fi; }
trap restore_policy EXIT
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
# The package enables the system's server for the next boot: undo that for
# a server that was not enabled before (a running instance is left alone).
for p in "${missing[@]}"; do
  if [ "$p" = firebird3.0-server ] && command -v systemctl >/dev/null; then
    $sudo systemctl disable firebird3.0.service >/dev/null 2>&1 || true
  fi
done
