# The speed card, the credits badge and the live feed in the real app's main
# window, against the stand-in: a new user connects its store (the probe
# presses the buttons), the feed fills while watching is live, the pause
# button pauses, a credit allowance near its end brings the low-credit hold,
# and the service's monthly_limit refusal runs the credits out. Each step is
# checked from what the page shows and screenshotted to be looked at.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
source "$(dirname "$0")/road_lib.sh"
pf_e2e_init
pf_new_user_setup

pf_start app env PF_WEBVIEW_CONSOLE=1 PF_WEBVIEW_PROBE="$PF_SOURCE_DIR/tests/e2e/speed_card_probe.js" "$APP"
app=$PF_PID
pf_wait_for "$PF_LOG" "pid=$app started$" 60 || pf_fail "no started line"

# Waits for the probe's step; prints what the page showed then.
step() {
    pf_wait_for "$PF_TMP/app.out" "pf-probe ($1|failed) " "${2:-120}" || pf_fail "the page never reached $1"
    if grep -q 'pf-probe failed' "$PF_TMP/app.out"; then
        pf_screenshot speed-card-e2e-failed >/dev/null
        pf_fail "the probe failed: $(grep -o 'pf-probe fail.*' "$PF_TMP/app.out")"
    fi
    grep -o "pf-probe $1 {.*}" "$PF_TMP/app.out" | tail -n 1 | sed "s/^pf-probe $1 //"
}
# Checks one step's report: python expressions over its fields.
expect() {
    local name=$1
    road_expect "$@"
    pf_shot_drawn "speed-card-e2e-$name"
}
tool_calls() {
    pf_control requests | python3 -c '
import json, sys
print(sum(1 for r in json.load(sys.stdin)["requests"] if r["path"] == "/mcp" and r["body"]))'
}

shown=$(step live 180) || exit 1
expect live "$shown" 'status == "Live" and state == "live"' 'rows >= 3' 'pause["label"] == "Pause" and not pause["disabled"]' \
    'cost == "60 credits an hour"' 'hint.startswith("Checks every minute · lasts ")' 'word == "credits"'

shown=$(step paused) || exit 1
expect paused "$shown" 'status == "Paused" and state == "paused"' 'pause["label"] == "Resume" and not pause["disabled"]'

# Leave 30 credits of the month (the low mark is 50): the next check holds.
pf_control config "{\"credits\": $(( $(tool_calls) + 31 ))}" >/dev/null
shown=$(step low 60) || exit 1
expect low "$shown" 'notice == "Running low on credits"' 'status == "Paused"' 'word == "running low" and "low" in badge' \
    'int(credits) <= 50' 'pause["label"] == "Resume" and not pause["disabled"]'

# The service refuses the next checks: the month's credits are used up.
pf_control fault '{"fault": "monthly_limit", "times": 20}' >/dev/null
shown=$(step out-notice 60) || exit 1
expect out-notice "$shown" 'notice == "You are out of Orvane credits"'
shown=$(step out 30) || exit 1
expect out "$shown" 'status == "Out of credits" and state == "out"' 'credits == "0" and word == "credits left" and "out" in badge' \
    'cost == "" and pause["disabled"]' 'hint == "Watching starts again when you have credits"' 'notice is None' 'rows >= 3'

pf_stop "$app" 15 || pf_fail "the app did not end on SIGTERM"
echo "speed card: ok"
