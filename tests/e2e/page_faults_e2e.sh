# The service's refusals through the real shell and the page's account: the
# stand-in is told before the app starts to refuse some calls the way the
# service does, and the driver page reports what OrvaneAccount made of them.
#   a store that is no longer on the connection is dropped;
#   a burst refusal holds the store's next call for its retry_after_secs;
#   a profile refusal naming the store drops it, "not_recent" is "not-recent";
#   orvaneBase gives the address of the service's app in the shop admin.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
pf_e2e_init
pf_app_init
pf_start_service_world

pf_control stores '{"stores": [{"store": "spring-garden", "access_level": "write"},
  {"store": "pine-row", "access_level": "read"}, {"store": "oak-lane", "access_level": "read"}]}' >/dev/null
pf_control fault '{"fault": "store_gone", "tool": "get_daily_summary", "store": "pine-row"}' >/dev/null
pf_control fault '{"fault": "burst", "tool": "get_live_signals", "store": "spring-garden", "retry_after_secs": 2}' >/dev/null
pf_control fault '{"on": "profile", "fault": "store", "store": "oak-lane"}' >/dev/null
pf_control fault '{"on": "profile", "fault": "not_recent", "store": "spring-garden"}' >/dev/null

pf_start_app app first faults
pf_wait_note '^driver done' 90 || pf_fail "the scenario never ended"
pf_notes >"$PF_TMP/notes"
pf_control requests >"$PF_TMP/requests.json"

want() {
    grep -qxF "$1" "$PF_TMP/notes" || { cat "$PF_TMP/notes" >&2; pf_fail "no note: $1"; }
}
want "faults stores=oak-lane,pine-row,spring-garden base=https://admin.shopify.com/store/spring-garden/apps/orvane"
want "faults gone why=store-gone wait=- stores=oak-lane,spring-garden"
grep -qE '^faults burst why=burst wait=2 then ok held=[0-9]+$' "$PF_TMP/notes" || pf_fail "burst: $(grep burst "$PF_TMP/notes")"
want "faults profile-store why=unavailable wait=- stores=spring-garden"
want "faults profile-recent why=not-recent wait=-"

# The held call reached the service no sooner than the refusal asked.
python3 - "$PF_TMP/requests.json" <<'PY' || pf_fail "the burst refusal did not hold the next call"
import json, sys
at = [r["at"] for r in json.load(open(sys.argv[1]))["requests"]
      if r["path"] == "/mcp" and '"get_live_signals"' in r["body"]]
if len(at) != 2:
    sys.exit("get_live_signals was asked %d times" % len(at))
if at[1] - at[0] < 2.0:
    sys.exit("the second call came %.2f s after the refusal" % (at[1] - at[0]))
print("burst held the next call for %.2f s" % (at[1] - at[0]))
PY
pf_stop "$PF_APP_PID" 15 || pf_fail "the app did not end on SIGTERM"
echo "page faults: ok"
