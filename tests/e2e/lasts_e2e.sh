# What lasts through Quit and a new start of the real app: the settings and
# the stamps. On the first start the user sets the open-window speed on the
# speed card and changes switches and sliders of the settings dialog (the
# minimized speed among them), and the day's first order pays its stamps (an
# order is put in when the visitor simulator brings none soon). After Quit
# from the tray's menu, the new start opens the shop without a sign-in on the
# same store; the speed card, the dialog's every control, the stored settings,
# the stamps shown and kept, and every key the page keeps in its storage are
# as they were. (The shop's arrangement and decoration: lasts_shop_e2e.sh.)
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
source "$(dirname "$0")/road_lib.sh"
ROAD=lasts-e2e
road_lasts_start settings || exit 1
app=$ROAD_APP probe=$ROAD_PROBE
stamped=$(road_ordered stamped o-lasts-1 42.5 150) || exit 1
road_expect stamped "$stamped" 'shown == str(balance)' 'balance == sum(n for kind, n in earned)' \
    '["first_order", 1] in earned' '["first_store", 10] in earned'
first=$(road_step set 60) || exit 1
road_expect set "$first" 'rate == "6"' 'dialog["rateHidden"] == "4"' \
    'dialog["hideDetails"] == "true"' 'dialog["notifyOn.leave"] == "false"' 'dialog["sounds.bye"] == "false"' \
    'dialog["dayNight"] == "false"' 'dialog["maxShoppers"] == "12"' 'dialog["volume"] == "35"' 'dialog["jobAfter"] == "9"' \
    'settings["rateOpen"] == 6 and settings["rateHidden"] == 4 and settings["volume"] == 0.35'
road_start_again "$app" "$probe"
app=$ROAD_APP
again=$ROAD_AGAIN
road_same "the settings or the stamps did not last" "$first" "$again" rate dialog settings stampsShown wallet
python3 - "$first" "$again" <<'PY' || pf_fail "the page lost what it kept"
import json, sys
a, b = json.loads(sys.argv[1]), json.loads(sys.argv[2])
lost = [k for k in a["storage"] if k not in b["storage"]]
sys.exit("lost: %s" % lost if lost else 0)
PY
pf_shot_drawn lasts-e2e-after
pf_stop "$app" 15 || pf_fail "the app did not end on SIGTERM"
echo "settings and stamps lasted; first start $(echo "$first" | python3 -c 'import json,sys; print(json.load(sys.stdin)["took"])') s in the shop"
echo "what lasts: ok"
