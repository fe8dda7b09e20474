# Signing in through the browser with the real shell and the page's account:
# the test browser approves at the stand-in and comes back to the loopback
# page; the connection is kept in a real secret service, so a restarted app
# is still connected without a second sign-in; further stores are added
# through the add-store page, before and after the restart.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
pf_e2e_init
pf_app_init
pf_start_service_world

# First start: not connected, then the sign-in and one added store.
pf_start_app first first sign-in
pf_wait_note '^status ' 60 || pf_fail "the driver page never reported"
pf_notes | grep -qx 'status {"connected":false} stores=' || pf_fail "a fresh app was not disconnected: $(pf_notes)"
pf_wait_note '^connect ' 60 || pf_fail "the sign-in never ended"
pf_notes | grep -qx 'connect connected spring-garden stores=spring-garden' || pf_fail "the sign-in failed: $(pf_notes)"
grep -qE "^$PF_STANDIN/authorize\\?response_type=code&" "$PF_BROWSER/opened" || pf_fail "the browser was not sent to the sign-in page"
grep -qE '^200 http://127\.0\.0\.1:[0-9]+/callback\?code=' "$PF_BROWSER/visits" ||
    pf_fail "the browser did not come back to the loopback page: $(cat "$PF_BROWSER/visits")"
pf_wait_note '^added ' 45 || pf_fail "adding a store never ended"
pf_notes | grep -qx 'added connected new-store new=new-store stores=new-store,spring-garden' ||
    pf_fail "the store was not added: $(pf_notes)"
grep -qE "^$PF_STANDIN/link\\?t=" "$PF_BROWSER/opened" || pf_fail "the browser was not sent to the add-store page"
pf_wait_note '^driver done sign-in' 20 || pf_fail "the driver did not finish"
first=$PF_APP_PID
pf_stop "$first" 15 || pf_fail "the app did not end on SIGTERM"
grep -q "pid=$first exited$" "$PF_LOG" || pf_fail "the first run did not end cleanly"

# Second start: still connected (the secret service kept it), no new
# sign-in, and another store added.
pf_control config '{"link_store": "third-store"}' >/dev/null
pf_start_app second again sign-in
pf_wait_note '^status ' 60 || pf_fail "the restarted page never reported"
pf_notes | grep -E '^status \{.*"connected":true.*\} stores=new-store,spring-garden$' | grep -q '"scope":"mcp:tools"' ||
    pf_fail "the connection did not survive the restart: $(pf_notes)"
pf_wait_note '^added ' 45 || pf_fail "adding a store after the restart never ended"
pf_notes | grep -qx 'added connected third-store new=third-store stores=new-store,spring-garden,third-store' ||
    pf_fail "the third store was not added: $(pf_notes)"
[ "$(grep -c '/authorize?' "$PF_BROWSER/opened")" -eq 1 ] || pf_fail "the restarted app signed in again"
[ "$(grep -c '/link?t=' "$PF_BROWSER/opened")" -eq 2 ] || pf_fail "not two add-store pages: $(cat "$PF_BROWSER/opened")"
# The code was exchanged once; the restarted app renewed with the kept refresh token.
pf_control requests >"$PF_TMP/requests.json"
python3 - "$PF_TMP/requests.json" <<'PY' || pf_fail "the stand-in saw an unexpected token traffic"
import json, sys, urllib.parse
reqs = json.load(open(sys.argv[1]))["requests"]
grants = [urllib.parse.parse_qs(r["body"]).get("grant_type", [""])[0] for r in reqs if r["path"] == "/token"]
assert grants.count("authorization_code") == 1, grants
PY
pf_stop "$PF_APP_PID" 15 || pf_fail "the restarted app did not end on SIGTERM"
echo "sign-in: ok"
