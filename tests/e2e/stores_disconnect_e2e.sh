# Disconnecting a store through the real app, its own page and the stand-in:
# a new user connects Spring Garden and adds Harbour Books from the stores
# drawer, whose shop opens. Its card's disconnect button asks first: Escape
# cancels (the service keeps both stores); then Disconnect takes it off the
# connection, and the page reloads onto Spring Garden, the store that is left.
# The page is watched by stores_probe.js and clicked where it says.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
source "$(dirname "$0")/road_lib.sh"
source "$(dirname "$0")/stores_lib.sh"
ROAD=stores-disconnect-e2e
pf_e2e_init
pf_new_user_setup
stores_start
stores_add "$ROAD"

# Harbour Books' disconnect button: Escape on the notice cancels.
drawer=$(stores_drawer) || exit 1
notice=$(stores_press $(road_get "$drawer" "[c['remove'] for c in cards if c['handle'] == '$SECOND'][0]") notice 'open') || exit 1
road_expect "the disconnect notice" "$notice" "title == 'Disconnect $SECOND_NAME?'" 'hint == "Esc cancels"' \
    'sorted(answers) == ["Cancel", "Disconnect"]' 'text.startswith("The app stops watching this store")'
pf_screenshot "$ROAD-disconnect" >/dev/null
from=$(road_lines)
pf_keys Escape
road_when notice 'not open' 90 "$from" >/dev/null
sleep 2
[ "$(stores_listed)" = 2 ] || pf_fail "Escape took a store off: $(pf_control stores)"
[ "$(road_tool_calls remove_store)" = 0 ] || pf_fail "Escape still asked the service to remove the store"

# Then Disconnect: the service holds one store and the page reloads onto it.
# (the Escape may have closed the drawer too)
drawer=$(road_step drawer 5) || exit 1
if [ "$(road_get "$drawer" open)" != True ]; then drawer=$(stores_drawer) || exit 1; fi
notice=$(stores_press $(road_get "$drawer" "[c['remove'] for c in cards if c['handle'] == '$SECOND'][0]") notice 'open') || exit 1
from=$(road_lines)
stores_press $(road_get "$notice" 'answers["Disconnect"]') shop "name == '$FIRST_NAME'" 180 >/dev/null || exit 1
pf_until 30 stores_hold 1 || pf_fail "the second store is still on the connection: $(pf_control stores)"
[ "$(road_tool_calls remove_store)" = 1 ] || pf_fail "the service was asked $(road_tool_calls remove_store) times to remove a store"
stores_shop_of "$from" "$FIRST" "$FIRST_NAME" "$ROAD-shop-left"
drawer=$(stores_drawer) || exit 1
road_expect "the drawer after the disconnect" "$drawer" "[c['handle'] for c in cards] == ['$FIRST']"
pf_stop "$APP_PID" 15 || pf_fail "the app did not end on SIGTERM"
echo "disconnecting a store: ok"
