# The main window's keys through the real shell and the app's own page: while
# the welcome screen is open Ctrl+, does nothing; after connecting as a new
# user (as welcome_e2e.sh does) and opening the shop, the read-access
# reminder holds the keys until answered; then Ctrl+, opens the settings and
# Escape closes them again. A probe in the page logs what is open.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
pf_e2e_init
pf_new_user_setup

pf_start app env PF_WEBVIEW_CONSOLE=1 PF_WEBVIEW_PROBE="$PF_SOURCE_DIR/tests/e2e/main_keys_probe.js" "$APP"
app=$PF_PID
out=$PF_TMP/app.out
pf_wait_for "$PF_LOG" "pid=$app started$" 60 || pf_fail "no started line"
pf_until 60 test -n "$(pf_main_window)" || pf_fail "the main window never showed"
pf_until 90 pf_welcome_button_shows || pf_fail "the welcome screen never showed its connect button"
grep -q 'pf-probe keys ' "$out" || pf_fail "the probe never reported"

# The last thing the probe saw, as one field's value.
seen() { grep -o 'pf-probe keys {.*}' "$out" | tail -n 1 | sed 's/^pf-probe keys //' | python3 -c "import json,sys; print(json.dumps(json.load(sys.stdin)[sys.argv[1]]))" "$1"; }
settings_open() { [ "$(seen settings)" = true ]; }
settings_closed() { [ "$(seen settings)" = false ]; }
notice_is() { [ "$(seen notice)" = "$1" ]; }

# The welcome screen owns the keys: Ctrl+, leaves the settings shut.
pf_keys ctrl+comma
sleep 2
settings_closed || pf_fail "Ctrl+, opened the settings over the welcome screen"
[ "$(seen welcome)" = true ] || pf_fail "the welcome screen went away"

# Connect as a new user and open the shop; the welcome screen is then gone.
pf_connect_new_user main-keys
[ "$(seen welcome)" = false ] || pf_fail "the welcome screen still shows in the shop"

# The store granted write access: in the shop, not over the welcome screen,
# the day's reminder comes, and Ctrl+, waits behind it. "Not now" answers it.
pf_until 30 notice_is '"Pennyfold only needs Read access"' || pf_fail "no read-access reminder in the shop: $(seen notice)"
sleep 1
pf_not_blank "$(pf_screenshot main-keys-reminder)"
pf_keys ctrl+comma
sleep 2
settings_closed || pf_fail "Ctrl+, opened the settings over the reminder"
pf_keys Tab Return
pf_until 20 notice_is false || pf_fail "Not now did not close the reminder"

# Ctrl+, opens the settings; Escape closes them.
pf_keys ctrl+comma
pf_until 20 settings_open || pf_fail "Ctrl+, did not open the settings: $(grep -o 'pf-probe keys.*' "$out" | tail -n 1)"
sleep 1
pf_not_blank "$(pf_screenshot main-keys-settings)"
pf_keys Escape
pf_until 20 settings_closed || pf_fail "Escape did not close the settings"
sleep 1
pf_not_blank "$(pf_screenshot main-keys-closed)"
pf_stop "$app" 15 || pf_fail "the app did not end on SIGTERM"
grep -o "pf-probe keys.*" "$out" | uniq | tail -n 20
echo "main keys: ok"
