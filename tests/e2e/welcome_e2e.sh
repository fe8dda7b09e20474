# A new user's first start through the real shell, the app's own page and the
# stand-in service: the welcome screen shows with "Connect a store" focused;
# Return signs in through the test browser; the card shows the connected
# store (it came in as General, so a kind of shop is picked with the
# keyboard); "Open my shop" reloads the page, which then starts connected
# and asks the service about its store, without the welcome screen: the shop shows.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
pf_e2e_init
pf_new_user_setup

pf_start app "$APP"
app=$PF_PID
pf_wait_for "$PF_LOG" "pid=$app started$" 60 || pf_fail "no started line"
pf_until 60 pf_main_window_shows || pf_fail "the main window never showed"
pf_until 90 pf_welcome_button_shows || pf_fail "the welcome screen never showed its connect button"
shot=$PF_SCREENSHOTS/welcome-e2e-first.png
pf_not_blank "$shot"
[ ! -s "$PF_BROWSER/opened" ] || pf_fail "a browser opened before anything was asked: $(cat "$PF_BROWSER/opened")"

# The connect button has the focus: Return starts the sign-in.
pf_keys Return
pf_wait_for "$PF_BROWSER/opened" "^$PF_STANDIN/authorize\\?response_type=code&" 30 ||
    pf_fail "the browser was not sent to the sign-in page"
pf_wait_for "$PF_BROWSER/visits" '^200 http://127\.0\.0\.1:[0-9]+/callback\?code=' 30 ||
    pf_fail "the browser did not come back to the loopback page"
has_code_grant() {
    pf_control requests | python3 -c '
import json, sys, urllib.parse
reqs = json.load(sys.stdin)["requests"]
sys.exit(0 if any(r["path"] == "/token" and urllib.parse.parse_qs(r["body"] or "").get("grant_type") == ["authorization_code"] for r in reqs) else 1)'
}
pf_until 30 has_code_grant || pf_fail "the code was never exchanged"

# The shell asked the service about the new connection before answering the
# page; the card then stops its spinner: two screenshots in a row agree.
described() { [ "$(pf_get_connection_calls)" -ge 1 ]; }  # asks the stand-in again on each try
pf_until 30 described || pf_fail "the sign-in never described the connection"
before=$(pf_get_connection_calls)
still_screen() {
    local a b
    a=$(pf_screenshot welcome-e2e-connected-a) && b=$(pf_screenshot welcome-e2e-connected) || return 1
    pf_card_still "$a" "$b"
}
pf_until 30 still_screen || pf_fail "the card never left the connecting step"
rm -f "$PF_SCREENSHOTS/welcome-e2e-connected-a.png"

# Pick the first kind (Return), walk past the other eleven to "Use this shop",
# take it, and open the shop from the line that follows.
pf_keys Return
pf_keys Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
pf_screenshot welcome-e2e-picked >/dev/null
pf_keys Return
pf_screenshot welcome-e2e-chosen >/dev/null
pf_keys Return

# The page reloaded and starts on the connected store: it asks the service
# about it again, the welcome screen stays away and the shop is drawn.
more_connection_calls() { [ "$(pf_get_connection_calls)" -gt "$before" ]; }
pf_until 60 more_connection_calls || pf_fail "the reloaded page never asked about its store"
no_welcome() {
    local shot
    shot=$(pf_screenshot welcome-e2e-shop) || return 1
    [ "$(pf_teal_in_middle "$shot")" -lt 2000 ]
}
pf_until 30 no_welcome || pf_fail "the welcome screen still shows after opening the shop"
# and the store's shop is drawn
pf_until 90 pf_shop_shows welcome-e2e-shop || pf_fail "the shop never showed after opening it"
[ "$(grep -c '/authorize?' "$PF_BROWSER/opened")" -eq 1 ] || pf_fail "signed in more than once: $(cat "$PF_BROWSER/opened")"
pf_stop "$app" 15 || pf_fail "the app did not end on SIGTERM"
echo "welcome: ok"
