# Helpers for the tests that drive pennyfold-e2e, the shell with the driver
# page (tests/e2e/page): source after harness.sh and pf_e2e_init.
#   pf_app_init                 skips (77) without the app; sets PF_APP
#   pf_start_keyring            gnome-keyring's secret service on the session bus
#   pf_start_standin            the stand-in service on a free port (PF_STANDIN, PF_STANDIN_CA)
#   pf_control WHAT [JSON]      POST /_control/WHAT to the stand-in; prints the answer
#   pf_use_fake_browser         the test browser first on PATH (folder $PF_TMP/browser)
#   pf_start_app NAME PHASE SCENARIO   starts the app in self-test mode (pid in PF_PID)
#   pf_wait_note REGEX [SECONDS]       waits for a note of the last started app matching REGEX
#   pf_notes                    its "e2e: " notes so far, without the line heads
#   pf_start_service_world      display, session bus, secret service, stand-in, test browser, no updates
#   pf_run_feed                 the driver page's feed (a sign-in, two polls) to its end; its notes
#                               in $PF_TMP/notes, the stand-in's requests in $PF_TMP/requests.json
#   pf_new_user_setup           for pennyfold-standin (the app with its own page) started as a
#                               new user: skips (77) without it; sets APP; the service world
#                               with a window manager
#   pf_main_window              the visible main window's id (empty when hidden; never the small one)
#   pf_keys KEYS...             types KEYS into the main window
#   pf_click X Y                a pointer click at X, Y of the main window (its page's CSS pixels)
#   pf_get_connection_calls     how many get_connection calls the stand-in has answered
#   pf_welcome_button_shows     the welcome screen's big "Connect a store" button is drawn
#                               (screenshot welcome-e2e-first)
#   pf_shop_shows NAME          a screenshot NAME shows a drawn shop (tens of thousands of colours;
#                               a flat or nearly flat window has a few hundred)
#   pf_start_probed_new_user PROBE WORD   the app as a new user with the script PROBE in its page
#                               (its console in $PF_TMP/app.out, pid in PF_PID): waits for its
#                               window, the welcome screen and the probe's first "pf-probe WORD" line
#   pf_connect_new_user NAME    from the welcome screen with its connect button focused: signs in,
#                               takes the first kind of shop, opens the shop and waits until the
#                               reloaded page shows it (screenshots NAME-connected, NAME-shop)

pf_app_init() {
    PF_APP="$PF_BINARY_DIR/pennyfold-e2e"
    if [ ! -x "$PF_APP" ]; then
        echo "SKIP: no $PF_APP (only builds for the loopback stand-in have it)"
        exit 77
    fi
}

pf_secrets_up() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'
}

pf_start_keyring() {
    command -v gnome-keyring-daemon >/dev/null || pf_fail "gnome-keyring-daemon is not installed"
    printf 'throwaway' | gnome-keyring-daemon --foreground --unlock --components=secrets >"$PF_TMP/keyring.out" 2>&1 &
    PF_PIDS+=($!)
    pf_until 10 pf_secrets_up || pf_fail "the secret service did not come up"
}

pf_start_standin() {
    pf_start standin python3 "$PF_SOURCE_DIR/tests/standin/standin.py" --port 0 \
        --cert-dir "$PF_TMP/standin-certs" --ready-file "$PF_TMP/standin.json" --exit-with-parent
    local end=$((SECONDS + 30))
    while [ "$SECONDS" -lt "$end" ]; do
        [ -f "$PF_TMP/standin.json" ] && break
        kill -0 "$PF_PID" 2>/dev/null || pf_fail "the stand-in ended"
        sleep 0.1
    done
    [ -f "$PF_TMP/standin.json" ] || pf_fail "the stand-in did not start"
    PF_STANDIN=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["base"])' "$PF_TMP/standin.json")
    PF_STANDIN_CA=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["ca"])' "$PF_TMP/standin.json")
    export PF_E2E_SERVICE_URL="$PF_STANDIN" PF_E2E_SERVICE_CA="$PF_STANDIN_CA"
}

pf_control() {
    curl -sS --fail --max-time 20 --cacert "$PF_STANDIN_CA" -H 'content-type: application/json' \
        -d "${2:-{\}}" "$PF_STANDIN/_control/$1" || pf_fail "stand-in control $1 failed"
}

pf_use_fake_browser() {
    PF_BROWSER="$PF_TMP/browser"
    mkdir -p "$PF_BROWSER"
    printf '%s\n' "$PF_STANDIN_CA" >"$PF_BROWSER/ca"
    export PF_FAKE_BROWSER_DIR="$PF_BROWSER"
    export PATH="$PF_SOURCE_DIR/tests/vault/support/fake-browser:$PATH"
}

# What a run against the stand-in needs before the app starts.
pf_start_service_world() {
    pf_start_display
    pf_start_dbus
    pf_start_keyring
    pf_start_standin
    pf_use_fake_browser
    pf_no_updates
}

pf_run_feed() {
    pf_start_app app first feed
    pf_wait_note '^connect ' 60 || pf_fail "the sign-in never ended"
    pf_wait_note '^feed (done|poll [0-9] failed)' 60 || pf_fail "the feed never finished"
    pf_notes | grep -q '^feed done$' || pf_fail "a poll failed: $(pf_notes | grep '^feed')"
    pf_notes >"$PF_TMP/notes"
    pf_control requests >"$PF_TMP/requests.json"
}

pf_new_user_setup() {
    APP="$PF_BINARY_DIR/pennyfold-standin"
    if [ ! -x "$APP" ]; then
        echo "SKIP: no $APP (only builds for the loopback stand-in have it)"
        exit 77
    fi
    pf_start_service_world
    pf_start_wm
}

pf_start_app() {
    local name=$1 phase=$2 scenario=$3
    pf_start "$name" env PEVEX_SELFTEST=1 PEVEX_SELFTEST_LOOK="$phase" PEVEX_SELFTEST_TYPE="$scenario" "$PF_APP"
    PF_APP_PID=$PF_PID
}

pf_notes() {
    [ -f "$PF_LOG" ] || return 0
    sed -n "s/^[0-9]* pid=${PF_APP_PID:-[0-9]*} selftest e2e: //p" "$PF_LOG"
}

pf_wait_note() {
    local regex=$1 limit=${2:-60} end
    end=$((SECONDS + limit))
    while [ "$SECONDS" -lt "$end" ]; do
        pf_notes | grep -qE "$regex" && return 0
        pf_notes | grep -qE '^(scenario failed|driver done)' && { pf_notes | grep -qE "$regex" && return 0; break; }
        sleep 0.1
    done
    echo "---- notes so far" >&2
    pf_notes >&2
    return 1
}

pf_main_window() {
    local w
    # the small window is named Pennyfold too: the main one is the window wider than 600 px
    for w in $(xdotool search --onlyvisible --name '^Pennyfold$' 2>/dev/null); do
        xdotool getwindowgeometry "$w" 2>/dev/null |
            awk '/Geometry:/ { split($2, s, "x"); if (s[1] > 600) ok = 1 } END { exit !ok }' && { echo "$w"; return; }
    done
}

# Whether the main window shows: a command of its own, so that each try of
# pf_until looks for the window again.
pf_main_window_shows() { [ -n "$(pf_main_window)" ]; }
pf_keys() { timeout 20 xdotool windowactivate --sync "$(pf_main_window)" key --clearmodifiers --delay 60 "$@"; }
pf_click() {
    local w
    w=$(pf_main_window)
    timeout 20 xdotool windowactivate --sync "$w" mousemove --window "$w" "$1" "$2" click 1
}

pf_get_connection_calls() {
    pf_control requests | python3 -c '
import json, sys
reqs = json.load(sys.stdin)["requests"]
print(sum(1 for r in reqs if r["path"] == "/mcp" and r["body"] and json.loads(r["body"]).get("params", {}).get("name") == "get_connection"))'
}

# How many pixels of a screenshot's middle have the primary buttons' teal.
pf_teal_in_middle() {
    convert "$1" -crop 760x640+340+130 +repage -alpha off -fuzz 10% -fill red -opaque 'rgb(72,155,149)' \
        -fill black +opaque red -fill white -opaque red -format '%[fx:round(mean*w*h)]' info:
}
pf_welcome_button_shows() {
    local shot
    shot=$(pf_screenshot welcome-e2e-first) || return 1
    [ "$(pf_teal_in_middle "$shot")" -gt 12000 ]
}

pf_shop_shows() {
    local shot
    shot=$(pf_screenshot "$1") || return 1
    [ "$(identify -format %k "$shot")" -gt 20000 ]
}

pf_start_probed_new_user() {
    local probe=$1 word=$2 pid
    pf_start app env PF_WEBVIEW_CONSOLE=1 PF_WEBVIEW_PROBE="$probe" "$APP"
    pid=$PF_PID
    pf_wait_for "$PF_LOG" "pid=$pid started$" 60 || pf_fail "no started line"
    pf_until 60 pf_main_window_shows || pf_fail "the main window never showed"
    pf_until 90 pf_welcome_button_shows || pf_fail "the welcome screen never showed its connect button"
    grep -q "pf-probe $word " "$PF_TMP/app.out" || pf_fail "the probe never reported"
    PF_PID=$pid
}

pf_connect_new_user() {
    local name=$1 before
    pf_keys Return
    pf_wait_for "$PF_BROWSER/opened" "^$PF_STANDIN/authorize" 30 || pf_fail "the browser was not sent to the sign-in page"
    pf_wait_for "$PF_BROWSER/visits" '^200 http://127\.0\.0\.1:[0-9]+/callback\?code=' 60 ||
        pf_fail "the browser did not come back to the loopback page: $(cat "$PF_BROWSER/visits" 2>/dev/null)"
    # a function, so that each try asks the stand-in again
    described() { [ "$(pf_get_connection_calls)" -ge 1 ]; }
    pf_until 60 described || pf_fail "the sign-in never described the connection"
    before=$(pf_get_connection_calls)
    card_settled() {
        local a b
        a=$(pf_screenshot "$name-connecting") && b=$(pf_screenshot "$name-connected") || return 1
        pf_card_still "$a" "$b"
    }
    pf_until 30 card_settled || pf_fail "the card never left the connecting step"
    rm -f "$PF_SCREENSHOTS/$name-connecting.png"
    # the first kind of shop, past the other eleven to "Use this shop", then open the shop
    pf_keys Return
    pf_keys Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
    pf_keys Return
    pf_keys Return
    reloaded() { [ "$(pf_get_connection_calls)" -gt "$before" ]; }
    # a new page on a busy machine takes a while to start and to draw its shop
    pf_until 180 reloaded || pf_fail "the reloaded page never asked about its store"
    pf_until 180 pf_shop_shows "$name-shop" || pf_fail "the shop never showed"
}
