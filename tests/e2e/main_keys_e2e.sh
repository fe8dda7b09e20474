# The main window's keys through the real shell and the app's own page: while
# the welcome screen is open Ctrl+, does nothing; after connecting as a new
# user (as welcome_e2e.sh does) and opening the shop, the read-access
# reminder holds the keys until answered; then Ctrl+, opens the settings and
# Escape closes them again. With every panel built, a click on the store
# button opens the stores drawer and Escape closes it, the focus back on the
# store button; a click on the shop button opens the shop sheet and Escape
# closes it; the drawer opened over the sheet puts the sheet away, and so does
# a shopper's row in the feed, whose profile shows in the sheet's place. A
# probe in the page logs what is open.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
pf_e2e_init
pf_new_user_setup

pf_start_probed_new_user "$PF_SOURCE_DIR/tests/e2e/main_keys_probe.js" keys
app=$PF_PID
out=$PF_TMP/app.out

# The last thing the probe saw, as the values of the fields named, in one read.
seen() {
    grep -o 'pf-probe keys {.*}' "$out" | tail -n 1 | sed 's/^pf-probe keys //' |
        python3 -c "import json,sys; d = json.load(sys.stdin); print(*(json.dumps(d[k]) for k in sys.argv[1:]))" "$@"
}
settings_open() { [ "$(seen settings)" = true ]; }
settings_closed() { [ "$(seen settings)" = false ]; }
notice_is() { [ "$(seen notice)" = "$1" ]; }
# Which of the stores drawer, the shop sheet and the jobs drawer are open: "true false false".
open_are() { [ "$(seen stores sheet jobs)" = "$1" ]; }
# All three closed, with the focus on the store button.
closed_onto_store() { [ "$(seen stores sheet jobs focus)" = 'false false false "store"' ]; }
panels() { echo "drawer, sheet, jobs open and the focus: $(seen stores sheet jobs focus)"; }
# A pointer click on the middle of a button the probe places.
click() {
    local x y
    read -r x y <<<"$(seen at | python3 -c 'import json, sys; print(*json.load(sys.stdin)[sys.argv[1]])' "$1")"
    [ -n "$y" ] || pf_fail "the probe does not place $1: $(seen at)"
    pf_click "$x" "$y" || pf_fail "the click on $1 at $x, $y could not be given"
}
# A click on NAME, then up to two minutes for CHECK: a page busy building
# the shop takes the click only when that work is done, and a second click
# given meanwhile would undo the first.
click_until() {
    click "$1"
    shift
    pf_until 120 "$@"
}

# The welcome screen owns the keys: Ctrl+, leaves the settings shut.
pf_keys ctrl+comma
sleep 2
settings_closed || pf_fail "Ctrl+, opened the settings over the welcome screen"
[ "$(seen welcome)" = true ] || pf_fail "the welcome screen went away"

# Connect as a new user and open the shop; the welcome screen is then gone.
pf_connect_new_user main-keys
[ "$(seen welcome)" = false ] || pf_fail "the welcome screen still shows in the shop"

# The store granted write access: in the shop, not over the welcome screen,
# the day's reminder comes, and Ctrl+, waits behind it. "Not now" answers it.
pf_until 30 notice_is '"Pennyfold only needs Read access"' || pf_fail "no read-access reminder in the shop: $(seen notice)"
pf_shot_drawn main-keys-reminder
pf_keys ctrl+comma
sleep 2
settings_closed || pf_fail "Ctrl+, opened the settings over the reminder"
pf_keys Tab Return
pf_until 60 notice_is false || pf_fail "Not now did not close the reminder"

# Ctrl+, opens the settings; Escape closes them.
pf_keys ctrl+comma
pf_until 60 settings_open || pf_fail "Ctrl+, did not open the settings: $(grep -o 'pf-probe keys.*' "$out" | tail -n 1)"
pf_shot_drawn main-keys-settings
pf_keys Escape
pf_until 60 settings_closed || pf_fail "Escape did not close the settings"
pf_shot_drawn main-keys-closed

# The stores drawer, opened with a click on the store button: Escape closes
# it and the focus goes back to that button.
click_until store open_are "true false false" || pf_fail "a click on the store button did not open the drawer alone: $(panels)"
pf_shot_drawn main-keys-drawer
pf_keys Escape
pf_until 60 closed_onto_store || pf_fail "Escape did not close the drawer onto the store button: $(panels)"
pf_shot_drawn main-keys-drawer-closed

# The shop sheet, opened with a click on its button: Escape closes it.
click_until open-shop open_are "false true false" || pf_fail "a click on the shop button did not open the sheet alone: $(panels)"
pf_shot_drawn main-keys-sheet
pf_keys Escape
pf_until 60 open_are "false false false" || pf_fail "Escape did not close the sheet: $(panels)"
pf_shot_drawn main-keys-sheet-closed

# Only one of the two is open at a time: the drawer opened over the sheet
# puts the sheet away, and Escape then closes the drawer.
click_until open-shop open_are "false true false" || pf_fail "the shop button did not open the sheet again: $(panels)"
click_until store open_are "true false false" || pf_fail "the drawer opened over the sheet left it open: $(panels)"
pf_shot_drawn main-keys-drawer-over-sheet
pf_keys Escape
pf_until 60 closed_onto_store || pf_fail "Escape did not close the drawer over the sheet: $(panels)"

# A shopper's row in the feed, clicked with the sheet open: the sheet gives
# way and the shopper's profile shows in its place, over the shop.
click_until open-shop open_are "false true false" || pf_fail "the shop button did not open the sheet for the profile: $(panels)"
profile_in_place() { [ "$(seen sheet profile)" = "false true" ]; }
click_until feed-row profile_in_place || pf_fail "a feed row clicked over the sheet did not show the profile in its place: $(seen sheet profile)"
pf_shot_drawn main-keys-profile-over-sheet
pf_stop "$app" 15 || pf_fail "the app did not end on SIGTERM"
grep -o "pf-probe keys.*" "$out" | uniq | tail -n 20
echo "main keys: ok"
