# The keyboard's first step in the real shell and the app's own page: after
# connecting as a new user and answering the read-access reminder from the
# keyboard, the first Tab in the shop lands on a control the page draws with
# its focus ring, inside the window (WebKit went on from the closed dialog at
# the page's end, so the first Tab left the page). A probe in the page logs
# where the focus is after every Tab.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
pf_e2e_init
pf_new_user_setup

pf_start_probed_new_user "$PF_SOURCE_DIR/tests/e2e/focus_ring_probe.js" focus
app=$PF_PID
out=$PF_TMP/app.out

# The reports of the page now shown, one JSON a line: a reload starts its count again.
page_reports() {
    grep -o 'pf-probe focus {.*}' "$out" | sed 's/^pf-probe focus //' |
        python3 -c "
import json, sys
reports = [json.loads(l) for l in sys.stdin]
starts = [i for i, d in enumerate(reports) if d['why'] == 'start']
for d in reports[starts[-1] if starts else 0:]: print(json.dumps(d))"
}
# The values of the fields named in the page's last report, or in its last report after its Nth Tab (after_tab N).
fields_of() { python3 -c "import json, sys; d = json.loads(sys.stdin.read() or 'null'); print(*(json.dumps(d[k]) for k in sys.argv[1:]) if d else 'none')" "$@"; }
now_shows() { page_reports | tail -n 1 | fields_of "$@"; }
after_tab() {
    local n=$1
    shift
    page_reports | python3 -c "
import json, sys
seen = [l for l in sys.stdin if json.loads(l)['why'] == 'tab' and json.loads(l)['tabs'] == int(sys.argv[1])]
print(seen[-1] if seen else '', end='')" "$n" | fields_of "$@"
}
ringed() { [ "$(after_tab "$1" notice visible ring inside drawn)" = 'false true true true true' ]; }
notice_open() { [ "$(now_shows notice)" = "$1" ]; }

pf_connect_new_user focus-ring
# the store granted write access: the day's reminder comes in the shop, its main answer focused
pf_until 60 notice_open true || pf_fail "no read-access reminder in the shop: $(now_shows focus notice)"
sleep 2
pf_keys Tab Return
pf_until 30 notice_open false || pf_fail "\"Not now\" did not close the reminder: $(now_shows focus text notice)"
n=$(($(now_shows tabs) + 1))
pf_keys Tab
pf_until 20 ringed "$n" || pf_fail "the first Tab after the reminder shows no focus ring: $(after_tab "$n" focus text notice visible ring inside drawn hasFocus)"
echo "shop, Tab $n: $(after_tab "$n" focus text)"
pf_shot_drawn focus-ring-shop
pf_stop "$app" 15 || pf_fail "the app did not end on SIGTERM"
page_reports | tail -n 8
echo "focus ring: ok"
