# The service drops the open store, through the real app, its own page and
# the stand-in: a new user connects Spring Garden and adds Harbour Books from
# the stores drawer, whose shop opens. Then Harbour Books leaves the
# connection on the service's side (the stand-in's stores: it no longer lists
# it and refuses every call about it as store_gone): the page's next read of
# it is refused, and the page reloads onto Spring Garden, the store that is
# left, and reads only that one. The page is watched by stores_probe.js.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
source "$(dirname "$0")/road_lib.sh"
source "$(dirname "$0")/stores_lib.sh"
ROAD=stores-gone-e2e
pf_e2e_init
pf_new_user_setup
stores_start
stores_add "$ROAD"

from=$(road_lines)
dropped_at=$(date +%s.%N)
pf_control stores "{\"stores\": [{\"store\": \"$FIRST\", \"access_level\": \"write\"}]}" >/dev/null
stores_shop_of "$from" "$FIRST" "$FIRST_NAME" "$ROAD-shop-left"
refused=$(pf_control requests | python3 -c '
import json, sys
since = float(sys.argv[1])
calls = [json.loads(r["body"]) for r in json.load(sys.stdin)["requests"] if r["path"] == "/mcp" and r["body"] and r["at"] > since]
print(sum(1 for c in calls if c.get("params", {}).get("arguments", {}).get("store") == sys.argv[2]))' "$dropped_at" "$SECOND")
[ "$refused" -ge 1 ] || pf_fail "the page reloaded without asking about the dropped store"
drawer=$(stores_drawer) || exit 1
road_expect "the drawer after the drop" "$drawer" "[c['handle'] for c in cards] == ['$FIRST']" 'cards[0]["here"]'
pf_screenshot "$ROAD-drawer-left" >/dev/null
pf_stop "$APP_PID" 15 || pf_fail "the app did not end on SIGTERM"
echo "the open store dropped: ok"
