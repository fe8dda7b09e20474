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
secrets_on_bus() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'
}
pf_until 20 secrets_on_bus || pf_fail "the keyring never offered its secret service"
"$PROBE" >"$PF_TMP/secret.out" 2>&1 || pf_fail "credential store round trip failed: $(cat "$PF_TMP/secret.out")"
cat "$PF_TMP/secret.out"
echo "keyring: ok"
