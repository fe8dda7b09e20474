# Large page calls through the real shell, each with a small call made right
# after it: a typed array of 256 KiB (an object of 262,144 members once it
# leaves the page) is answered, an object of a million members is refused as
# too large, and the small call is answered both times, so the window goes on
# answering. The limits are generous: reading the typed array took minutes
# when each member was looked up among those before it.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
pf_e2e_init
pf_app_init
pf_no_updates
pf_start_display
pf_start_dbus
pf_start app env PEVEX_SELFTEST=1 PEVEX_SELFTEST_TYPE=none PF_WEBVIEW_CONSOLE=1 \
    PF_WEBVIEW_PROBE="$PF_SOURCE_DIR/tests/e2e/typed_message_probe.js" "$PF_APP"
app=$PF_PID
pf_wait_for "$PF_TMP/app.out" 'pf-typed baseline' 90 || pf_fail "the page's first call was not answered"
pf_wait_for "$PF_TMP/app.out" 'pf-typed done' 120 || pf_fail "the large calls were not all answered within 120 s"
grep -o 'pf-typed .*' "$PF_TMP/app.out"
line() { grep -o "pf-typed $1 .*" "$PF_TMP/app.out" | head -n 1; }
line typed | grep -q '"big":{[^}]*"ok":"{\\"state\\"' || pf_fail "the typed array's call was not answered with the status"
line typed | grep -q '"small":{[^}]*"ok":"{\\"state\\"' || pf_fail "the small call beside the typed array was not answered"
line many | grep -q '"big":{[^}]*"refused":"[^"]*too large' || pf_fail "the call of a million members was not refused as too large"
line many | grep -q '"small":{[^}]*"ok":"{\\"state\\"' || pf_fail "the small call beside the refused one was not answered"
pf_quits_normally "$app"
echo "typed message: ok"
