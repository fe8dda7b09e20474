# More than one store through the real app, its own page and the stand-in
# service: a new user connects a store; the stores drawer's "Connect a store"
# adds a second one through the test browser and the page reloads into its
# shop; picking the first store in the drawer switches back (the page
# reloads); disconnecting the second store from its card, confirmed in the
# notice, leaves the service's connection with one store.
# Not yet one of the suite's runs (*_e2e.sh): it gets through adding the
# second store; the switch back does not yet see its reload.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
pf_e2e_init
pf_new_user_setup

stores_listed() {
    pf_control stores | python3 -c 'import json, sys; print(len(json.load(sys.stdin)["stores"]))'
}
card_settled() {
    local a b
    local same
    a=$(pf_screenshot "stores-e2e-$1-a") && b=$(pf_screenshot "stores-e2e-$1") || return 1
    same=$(compare -metric AE "$a" "$b" null: 2>&1)
    rm -f "$a"
    [ "$same" = 0 ]
}
shows_shop() {
    local shot
    shot=$(pf_screenshot "stores-e2e-$1") || return 1
    [ "$(identify -format %k "$shot")" -gt 20000 ]
}
# The store's name in the top bar opens the drawer (a click: the page's own button).
open_drawer() {
    local w
    w=$(pf_main_window)
    timeout 20 xdotool windowactivate --sync "$w" mousemove --window "$w" 130 42 click 1
    sleep 1
}
# Takes the connected card's kind of shop (the first), then opens the shop.
take_kind_and_open() {
    pf_keys Return
    pf_keys Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
    pf_keys Return
    pf_keys Return
}

pf_start app "$APP"
app=$PF_PID
pf_wait_for "$PF_LOG" "pid=$app started$" 60 || pf_fail "no started line"
pf_until 60 test -n "$(pf_main_window)" || pf_fail "the main window never showed"
pf_until 90 pf_welcome_button_shows || pf_fail "the welcome screen never showed its connect button"

# The first store: sign in, take the first kind of shop, open the shop.
pf_keys Return
pf_wait_for "$PF_BROWSER/visits" '^200 http://127\.0\.0\.1:[0-9]+/callback\?code=' 60 ||
    pf_fail "the browser did not come back to the loopback page: $(cat "$PF_BROWSER/visits" 2>/dev/null)"
pf_until 60 test "$(pf_get_connection_calls)" -ge 1 || pf_fail "the sign-in never described the connection"
pf_until 30 card_settled first || pf_fail "the card never left the connecting step"
before=$(pf_get_connection_calls)
take_kind_and_open
reloaded() { [ "$(pf_get_connection_calls)" -gt "$before" ]; }
pf_until 60 reloaded || pf_fail "the reloaded page never asked about its store"
pf_until 90 shows_shop shop-one || pf_fail "the first store's shop never showed"
[ "$(stores_listed)" = 1 ] || pf_fail "the connection should hold one store: $(pf_control stores)"

# 1. The drawer's "Connect a store" (the last item: End) opens the connect
# screen to add one; its connect button has the focus.
open_drawer
pf_screenshot stores-e2e-drawer-one >/dev/null
pf_keys End Return
sleep 2
pf_screenshot stores-e2e-add >/dev/null
pf_keys Return
pf_wait_for "$PF_BROWSER/opened" "^$PF_STANDIN/link\\?t=" 30 || pf_fail "the browser was not sent to add a store: $(cat "$PF_BROWSER/opened")"
pf_until 60 test "$(stores_listed)" = 2 || pf_fail "the stand-in never added the second store"
pf_until 60 card_settled added || pf_fail "the card never showed the added store"
before=$(pf_get_connection_calls)
take_kind_and_open
pf_until 60 reloaded || pf_fail "the page did not reload into the added store"
pf_until 90 shows_shop shop-two || pf_fail "the added store's shop never showed"

# 2. Pick the first store in the drawer (the street button, then the first
# card): the page reloads into it.
open_drawer
pf_screenshot stores-e2e-drawer-two >/dev/null
before=$(pf_get_connection_calls)
pf_keys Home Down Return
pf_until 60 reloaded || pf_fail "picking the other store did not reload the page"
pf_until 90 shows_shop shop-back || pf_fail "the first store's shop never showed again"

# 3. Disconnect the second store: its card's disconnect button (Tab from its
# card), then the notice's Disconnect, which has the focus.
open_drawer
before=$(pf_get_connection_calls)
pf_keys Down Tab Return
sleep 1
pf_screenshot stores-e2e-disconnect >/dev/null
pf_keys Return
pf_until 30 test "$(stores_listed)" = 1 || pf_fail "the second store is still on the connection: $(pf_control stores)"
pf_until 60 reloaded || pf_fail "the page did not reload after the disconnect"
pf_until 90 shows_shop shop-left || pf_fail "the remaining store's shop never showed"
pf_stop "$app" 15 || pf_fail "the app did not end on SIGTERM"
echo "stores: ok"
