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
stores_road
pf_stop "$APP_PID" 15 || pf_fail "the app did not end on SIGTERM"
echo "several stores: ok"
