# The credential store against a real secret service: a private session bus
# with gnome-keyring unlocked by a throwaway password.
source "$(dirname "$0")/harness.sh"
pf_e2e_init

PROBE="$PF_BINARY_DIR/tests/platform/secret_probe"
[ -x "$PROBE" ] || pf_fail "no probe at $PROBE"
command -v gnome-keyring-daemon >/dev/null || pf_fail "gnome-keyring-daemon is not installed"
pf_start_dbus
printf 'throwaway' | gnome-keyring-daemon --foreground --unlock --components=secrets >"$PF_TMP/keyring.out" 2>&1 &
PF_PIDS+=($!)
pf_wait_for "$PF_TMP/keyring.out" 'GNOME_KEYRING_CONTROL|SSH_AUTH_SOCK' 20 || sleep 2
"$PROBE" >"$PF_TMP/secret.out" 2>&1 || pf_fail "credential store round trip failed: $(cat "$PF_TMP/secret.out")"
cat "$PF_TMP/secret.out"
echo "keyring: ok"
