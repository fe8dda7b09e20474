# Several stores through the real app, its own page and the stand-in: a new
# user connects Spring Garden, then adds Harbour Books from the stores
# drawer's "Connect a store" (the welcome screen in its add mode, the test
# browser, a kind of shop picked) and the page reloads into its shop. Picking
# Spring Garden in the drawer reloads into that shop; the street shows both
# shops with their counts until "Back into"; disconnecting Harbour Books from
# its card asks first (Escape cancels, the service keeps both stores), then
# takes it off the connection and the page reloads onto Spring Garden. The
# page is watched by stores_probe.js and clicked where it says.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
source "$(dirname "$0")/road_lib.sh"
source "$(dirname "$0")/stores_lib.sh"
ROAD=stores-e2e
pf_e2e_init
pf_new_user_setup
stores_start
stores_add "$ROAD"

# Switch from the drawer: both cards, the added store's open; pick the other.
drawer=$(stores_drawer) || exit 1
road_expect "the drawer with two stores" "$drawer" 'len(cards) == 2' \
    "[c['handle'] for c in cards if c['here']] == ['$SECOND']" 'line == "All your shops side by side"' \
    "all(c['count'] != 'Not checked yet' for c in cards)"
pf_screenshot "$ROAD-drawer-two" >/dev/null
from=$(road_lines)
road_click $(road_get "$drawer" "[c['pick'] for c in cards if c['handle'] == '$FIRST'][0]")
stores_shop_of "$from" "$FIRST" "$FIRST_NAME" "$ROAD-shop-back"

# Out onto the street: both shops with their counts, the open one live; then back in.
drawer=$(stores_drawer) || exit 1
from=$(road_lines)
road_click $(road_get "$drawer" street)
street=$(road_when street 'on and len(lots) == 2' 60 "$from") || exit 1
road_expect "the street" "$street" "bar.startswith('Your street')" "back == 'Back into $FIRST_NAME'" \
    "[l['label'].split(':')[0] for l in lots] == ['$FIRST_NAME', '$SECOND_NAME']" \
    'all(l["n"].isdigit() for l in lots)' \
    "[l['note'] for l in lots if l['here']] == ['live']" \
    "all(l['note'] == 'just now' or l['note'].endswith(' ago') for l in lots if not l['here'])"
sleep 2  # the flight out ends
pf_not_blank "$(pf_screenshot "$ROAD-street")"
from=$(road_lines)
road_click $(road_get "$street" backAt)
road_when street 'not on' 30 "$from" >/dev/null

# Disconnect Harbour Books from its card: Escape on the notice cancels.
drawer=$(stores_drawer) || exit 1
from=$(road_lines)
road_click $(road_get "$drawer" "[c['remove'] for c in cards if c['handle'] == '$SECOND'][0]")
notice=$(road_when notice 'open' 30 "$from") || exit 1
road_expect "the disconnect notice" "$notice" "title == 'Disconnect $SECOND_NAME?'" 'hint == "Esc cancels"' \
    'sorted(answers) == ["Cancel", "Disconnect"]' 'text.startswith("The app stops watching this store")'
pf_screenshot "$ROAD-disconnect" >/dev/null
from=$(road_lines)
pf_keys Escape
road_when notice 'not open' 30 "$from" >/dev/null
sleep 2
[ "$(stores_listed)" = 2 ] || pf_fail "Escape took a store off: $(pf_control stores)"
[ "$(road_tool_calls remove_store)" = 0 ] || pf_fail "Escape still asked the service to remove the store"

# Then Disconnect: the service holds one store and the page reloads onto it.
# (the Escape may have closed the drawer too)
drawer=$(road_step drawer 5) || exit 1
if [ "$(road_get "$drawer" open)" != True ]; then drawer=$(stores_drawer) || exit 1; fi
from=$(road_lines)
road_click $(road_get "$drawer" "[c['remove'] for c in cards if c['handle'] == '$SECOND'][0]")
notice=$(road_when notice 'open' 30 "$from") || exit 1
from=$(road_lines)
road_click $(road_get "$notice" 'answers["Disconnect"]')
pf_until 30 test "$(stores_listed)" = 1 || pf_fail "the second store is still on the connection: $(pf_control stores)"
stores_shop_of "$from" "$FIRST" "$FIRST_NAME" "$ROAD-shop-left"
drawer=$(stores_drawer) || exit 1
road_expect "the drawer after the disconnect" "$drawer" "[c['handle'] for c in cards] == ['$FIRST']"
pf_stop "$APP_PID" 15 || pf_fail "the app did not end on SIGTERM"
echo "several stores: ok"
