#!/bin/sh
# Runs the keychain round trip of the vault tests against a real Secret
# Service: a private session bus and a fresh gnome-keyring, unlocked with a
# throw-away password, in a throw-away home. Usage: keychain_roundtrip.sh <vault_tests>
set -eu
tests="$1"
exec dbus-run-session -- sh -c '
  set -eu
  export HOME="$(mktemp -d)"
  export XDG_DATA_HOME="$HOME/.local/share" XDG_RUNTIME_DIR="$HOME/run"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  eval "$(printf "test-only" | gnome-keyring-daemon --unlock --components=secrets)"
  set +e
  PF_SECRET_SERVICE_TEST=1 "$1" --gtest_filter="KeychainRoundTrip.*"
  status=$?
  rm -rf "$HOME"
  exit $status
' sh "$tests"
