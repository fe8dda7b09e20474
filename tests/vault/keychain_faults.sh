#!/bin/sh
# Runs the stored connection's keychain-fault cases against our own Secret
# Service, once per way its prompts break: each mode on a private session bus
# that starts no real keyring. Usage: keychain_faults.sh <vault_tests>
set -eu
tests="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
conn='{"client_id":"https://keyring.test/clients/pennyfold.json","access":"stored-access","access_exp":1,"refresh":"r","scope":"mcp:tools"}'
failed=""
for mode in ok locked dismiss dismiss-s vanish-prompt vanish-read stuck-read stuck-store locked-store late-read vanish-back; do
  info=$(dbus-daemon --config-file="$here/bus_without_services.conf" --fork --nopidfile --print-address=1 --print-pid=1)
  bus=$(echo "$info" | sed -n 1p); bus_pid=$(echo "$info" | sed -n 2p)
  stored="io.dovrin.lumiskpevex.orvane|connection keyring.test|$conn"
  [ "$mode" = locked-store ] && stored=""
  DBUS_SESSION_BUS_ADDRESS="$bus" STORED="$stored" \
    /usr/bin/python3 "$here/secret_service_double.py" "$mode" "$work/$mode.ready" "$work/$mode.log" &
  double=$!
  i=0
  while [ ! -s "$work/$mode.ready" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
  status=0
  DBUS_SESSION_BUS_ADDRESS="$bus" PF_SECRET_DOUBLE_MODE="$mode" PF_SECRET_DOUBLE_LOG="$work/$mode.log" \
    "$tests" --gtest_filter='KeychainFaults.*' >"$work/$mode.out" 2>&1 || status=$?
  kill "$double" "$bus_pid" 2>/dev/null || true
  wait "$double" 2>/dev/null || true
  if [ $status -ne 0 ] || ! grep -q '^\[  PASSED  \] 1 test' "$work/$mode.out"; then
    failed="$failed $mode"
    echo "== $mode failed"; cat "$work/$mode.out"; echo "-- the double's calls:"; cat "$work/$mode.log"
  else
    echo "$mode: ok"
  fi
done
[ -z "$failed" ] || { echo "failed modes:$failed"; exit 1; }
