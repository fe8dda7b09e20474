# Several stores through the real app, its own page and the stand-in: a new
# user connects Spring Garden, then adds Harbour Books from the stores
# drawer's "Connect a store" (the welcome screen in its add mode, the test
# browser, a kind of shop picked) and the page reloads into its shop. Picking
# Spring Garden in the drawer reloads into that shop; the street shows both
# shops with their counts until "Back into". The page is watched by
# stores_probe.js and clicked where it says.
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
stores_press $(road_get "$drawer" "[c['pick'] for c in cards if c['handle'] == '$FIRST'][0]") shop "name == '$FIRST_NAME'" 180 >/dev/null || exit 1
stores_shop_of "$from" "$FIRST" "$FIRST_NAME" "$ROAD-shop-back"

# Out onto the street: both shops with their counts, the open one live; then back in.
drawer=$(stores_drawer) || exit 1
street=$(stores_press $(road_get "$drawer" street) street 'on and len(lots) == 2') || exit 1
road_expect "the street" "$street" "bar.startswith('Your street')" "back == 'Back into $FIRST_NAME'" \
    "[l['label'].split(':')[0] for l in lots] == ['$FIRST_NAME', '$SECOND_NAME']" \
    'all(l["n"].isdigit() for l in lots)' \
    "[l['note'] for l in lots if l['here']] == ['live']" \
    "all(l['note'] == 'just now' or l['note'].endswith(' ago') for l in lots if not l['here'])"
pf_shot_drawn "$ROAD-street"
stores_press $(road_get "$street" backAt) street 'not on' >/dev/null || exit 1
pf_stop "$APP_PID" 15 || pf_fail "the app did not end on SIGTERM"
echo "several stores: ok"
