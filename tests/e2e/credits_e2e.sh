# Credits through the real app and the stand-in: just above the low-credit
# mark (50) the checks bring one "Running low on credits" pause, and "Keep
# watching" goes on checking without a second one; a monthly_limit refusal
# brings one "You are out of Orvane credits" notice and then no tool calls at
# all; with credits back, the main window focused again more than 20 s after
# the last check starts watching again at once.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
source "$(dirname "$0")/road_lib.sh"
ROAD=credits-e2e
pf_e2e_init
pf_new_user_setup

pf_start app env PF_WEBVIEW_CONSOLE=1 PF_WEBVIEW_PROBE="$(road_probe credits)" "$APP"
app=$PF_PID
pf_wait_for "$PF_LOG" "pid=$app started$" 60 || pf_fail "no started line"

shown=$(road_step live 180) || exit 1
# 53 left now: the mark is crossed a few checks on.
pf_control config "{\"credits\": $(( $(road_tool_calls) + 53 ))}" >/dev/null
shown=$(road_step low 90) || exit 1
road_expect low "$shown" 'opened == {"Running low on credits": 1}' 'status == "Paused"' 'int(credits) <= 50'
pf_shot_drawn credits-e2e-low
before=$(road_tool_calls)
shown=$(road_step kept 60) || exit 1
road_expect kept "$shown" 'opened == {"Running low on credits": 1}' 'status == "Live"' 'notice is None'
[ "$(road_tool_calls)" -ge $((before + 2)) ] || pf_fail "Keep watching did not go on checking"

# The service refuses: the month's credits are used up.
pf_control fault '{"fault": "monthly_limit"}' >/dev/null
shown=$(road_step out-notice 60) || exit 1
road_expect out-notice "$shown" 'opened["You are out of Orvane credits"] == 1'
pf_shot_drawn credits-e2e-out
shown=$(road_step out 30) || exit 1
road_expect out "$shown" 'status == "Out of credits"' 'opened["You are out of Orvane credits"] == 1'
out_at=$(road_tool_calls)
sleep 25
[ "$(road_tool_calls)" -eq "$out_at" ] || pf_fail "tools were called while out of credits: $(( $(road_tool_calls) - out_at )) more"

# Credits back; the window loses the focus and gets it again, over 20 s after the last check.
pf_control config '{"credits": 100000}' >/dev/null
main=$(pf_main_window)
xdotool windowminimize --sync "$main" || pf_fail "could not minimize the main window"
sleep 2
[ "$(road_tool_calls)" -eq "$out_at" ] || pf_fail "tools were called while out of credits and minimized"
timeout 20 xdotool windowactivate --sync "$main" || pf_fail "could not focus the main window again"
shown=$(road_step back 60) || exit 1
road_expect back "$shown" 'status == "Live"' 'opened["You are out of Orvane credits"] == 1' 'credits not in (None, "0")'
[ "$(road_tool_calls)" -gt "$out_at" ] || pf_fail "watching came back without a check"
pf_not_blank "$(pf_screenshot credits-e2e-back)"
pf_stop "$app" 15 || pf_fail "the app did not end on SIGTERM"
echo "credits: ok"
