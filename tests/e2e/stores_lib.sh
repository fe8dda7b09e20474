# Helpers for the roads with several stores through the real app, its own page
# and the stand-in (stores_e2e.sh, stores_gone_e2e.sh), the page watched by
# stores_probe.js and clicked where it says: source after road_lib.sh, once
# pf_new_user_setup has run.
#   FIRST, SECOND                the stores' handles: the one signed in with, the one added
#   stores_listed                how many stores the stand-in's connection holds
#   stores_hold N                it holds N (for pf_until: it asks again on each try)
#   stores_start                 starts the app with the probe; the new user connects FIRST and its
#                                shop shows (SHOP: the shop's report)
#   stores_press X Y STEP EXPR [SECONDS]  clicks at X, Y until a "STEP" report for which EXPR holds
#                                follows (180 s unless told); prints it. A click the page never told of ("clicked") in
#                                90 s is given again, and one that fell on a notice's backdrop once that notice
#                                has gone (the probe answers the notices nobody asked for); one it took is waited on, never doubled (a
#                                page busy drawing is slow to answer, and now and then loses a click;
#                                a second click on a button that toggles would undo the first)
#   stores_drawer                opens the stores drawer from the top bar; prints its report
#   stores_shop_of FROM HANDLE NAME SHOT   the page, reloaded after line FROM, shows NAME's shop (SHOP)
#                                and reads HANDLE's visitors, and only those (screenshot SHOT)
#   stores_road                  the several stores road (stores_e2e.sh): stores_start, stores_add, a switch
#                                back from the drawer and out onto the street and back in ($ROAD names its pictures)
#   stores_add SHOT              the drawer's "Connect a store", the welcome screen in its add mode and
#                                the test browser add SECOND; its kind of shop is picked and its shop
#                                opens (screenshots SHOT-drawer-one, SHOT-add, SHOT-added, SHOT-shop-two)
FIRST=spring-garden
SECOND=harbour-books
FIRST_NAME="Spring Garden"
SECOND_NAME="Harbour Books"

stores_listed() {
    pf_control stores | python3 -c 'import json, sys; print(len(json.load(sys.stdin)["stores"]))'
}
# stores_hold N: the stand-in's connection holds N stores (asked again on each try)
stores_hold() { [ "$(stores_listed)" = "$1" ]; }

stores_start() {
    pf_control config "{\"link_store\": \"$SECOND\", \"store_names\": {\"$FIRST\": \"$FIRST_NAME\", \"$SECOND\": \"$SECOND_NAME\"}}" >/dev/null
    pf_start app env PF_WEBVIEW_CONSOLE=1 PF_WEBVIEW_PROBE="$(road_probe stores)" "$APP"
    APP_PID=$PF_PID
    pf_wait_for "$PF_LOG" "pid=$APP_PID started$" 60 || pf_fail "no started line"
    road_step welcome 180 >/dev/null || exit 1
    stores_shop_of 0 "$FIRST" "$FIRST_NAME" "$ROAD-shop-one"
    [ "$(stores_listed)" = 1 ] || pf_fail "the connection should hold one store: $(pf_control stores)"
}

stores_press() {
    local x=$1 y=$2 step=$3 expr=$4 end=$((SECONDS + ${5:-180})) again=$((SECONDS + 90)) from clicked blocked=
    from=$(road_lines)
    clicked=$from
    road_click "$x" "$y"
    while [ "$SECONDS" -lt "$end" ]; do
        road_probe_failed "$from"
        road_seen "$step" "$expr" "$from" && return 0
        # a notice that came up just then (one the probe answers, as the day's reminder or report) took
        # the click on its backdrop: the click is given again once that notice has gone
        if [ -z "$blocked" ] && road_seen clicked "x == $x and y == $y and blocked" "$clicked" >/dev/null &&
            ! road_seen "$step" "$expr" "$from" >/dev/null; then
            blocked=$clicked
        fi
        if [ -n "$blocked" ] && { road_seen gone 'True' "$blocked" >/dev/null || road_seen notice 'not open' "$blocked" >/dev/null; } &&
            ! road_seen "$step" "$expr" "$from" >/dev/null; then
            blocked=
            clicked=$(road_lines)
            road_click "$x" "$y"
            again=$((SECONDS + 90))
        elif [ "$SECONDS" -ge "$again" ] && ! road_seen clicked "x == $x and y == $y" "$from" >/dev/null &&
            ! road_seen "$step" "$expr" "$from" >/dev/null; then
            road_click "$x" "$y"
            again=$((SECONDS + 90))
        fi
        sleep 0.25
    done
    pf_screenshot "${ROAD:-road}-stuck" >/dev/null
    echo "FAIL detail: the display: $(road_x_state)" >&2
    echo "FAIL detail: the app's log: $(tail -n 5 "$PF_LOG" 2>/dev/null | cut -c1-200 | tr '\n' '|')" >&2
    pf_fail "a click at $x, $y never brought $step with $expr; its last: $(grep -o "pf-probe $step {.*}" "$PF_TMP/app.out" | tail -n 1); the reports since the click: $(tail -n +"$((from + 1))" "$PF_TMP/app.out" | grep -o 'pf-probe [^ ]* {.*}' | cut -c1-300 | tail -n 12 | tr '\n' ' ')"
}

stores_drawer() {
    stores_press $(road_get "$SHOP" store) drawer 'open'
}

stores_shop_of() {
    local from=$1 handle=$2 name=$3 shot=$4 at read
    SHOP=$(road_when shop "name == '$name'" 180 "$from") || exit 1
    at=$(date +%s.%N)
    read_it() { read=$(road_stores_read "$at"); [ -n "$read" ]; }
    pf_until 60 read_it || pf_fail "$name's shop showed, but no store's visitors were read"
    [ "$read" = "$handle" ] || pf_fail "$name's shop read the visitors of $read"
    # the window catches up with the page: pictures until one shows the drawn shop
    pf_until 30 pf_shop_shows "$shot" || pf_fail "$name's shop is not drawn (see $shot)"
}

stores_add() {
    local shot=$1 drawer from welcome tile
    drawer=$(stores_drawer) || exit 1
    road_expect "the drawer with one store" "$drawer" 'len(cards) == 1' 'cards[0]["here"]' \
        'line == "Your shop from outside, with room for more"'
    pf_screenshot "$shot-drawer-one" >/dev/null
    welcome=$(stores_press $(road_get "$drawer" add) welcome 'open and "connect" in acts') || exit 1
    road_expect "the welcome screen to add a store" "$welcome" 'mode == "add"' '"close" in acts'
    pf_screenshot "$shot-add" >/dev/null
    stores_press $(road_get "$welcome" 'acts["connect"]["at"]') welcome 'open and ("again" in acts or types)' >/dev/null || exit 1
    pf_wait_for "$PF_BROWSER/opened" "^$PF_STANDIN/link\\?t=" 30 ||
        pf_fail "the browser was not sent to add a store: $(cat "$PF_BROWSER/opened")"
    pf_until 60 stores_hold 2 || pf_fail "the stand-in never added the second store"
    # it came in as General: the kind of shop is picked on the card, which stays until it is opened
    welcome=$(road_when welcome 'open and types and "choose" in acts' 120 0) || exit 1
    tile=$(road_get "$welcome" '[t["at"] for t in types if t["type"] == "crafts"][0]')
    welcome=$(stores_press $tile welcome 'open and "choose" in acts and not acts["choose"]["disabled"]') || exit 1
    welcome=$(stores_press $(road_get "$welcome" 'acts["choose"]["at"]') welcome 'open and "open" in acts and not types') || exit 1
    road_expect "the added store's kind" "$welcome" '"Your shop is set up as" in text'
    pf_screenshot "$shot-added" >/dev/null
    from=$(road_lines)
    stores_press $(road_get "$welcome" 'acts["open"]["at"]') shop "name == '$SECOND_NAME'" 180 >/dev/null || exit 1
    stores_shop_of "$from" "$SECOND" "$SECOND_NAME" "$shot-shop-two"
}

stores_road() {
    local drawer from street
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
}
