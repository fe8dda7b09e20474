# An update through the app's own page: the real page on the demo store finds
# a newer signed build at start, its update card shows the download and then
# "Restart to update"; the ready prompt is put away with "Later", a real click
# on the card's button installs the update, and the app restarts into the new
# version.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
source "$(dirname "$0")/update_lib.sh"
pf_e2e_init
APP="$PF_BINARY_DIR/pennyfold-standin"
[ -x "$APP" ] || { echo "SKIP: no $APP (only builds for the loopback stand-in have it)"; exit 77; }
pf_update_host
pf_update_sign "$PF_BINARY_DIR/pennyfold-standin-next" "$PF_TMP/good"
cp "$PF_TMP/good/pennyfold-$V.tar" "$HOST/files/pennyfold-$V.tar"
pf_update_offer "$PF_TMP/good" "pennyfold-$V.tar"
touch "$HOST/hold"  # the installer comes slowly until the card has shown the download

pf_start_display
pf_start_dbus
pf_start_wm
# line-buffered, so the probe's lines reach app.out as they are logged
pf_start app stdbuf -oL -eL env PEVEX_SELFTEST=1 PF_WEBVIEW_CONSOLE=1 PF_WEBVIEW_PROBE="$PF_SOURCE_DIR/tests/e2e/update_page_probe.js" "$APP"
pid=$PF_PID
pf_wait_for "$PF_LOG" "pid=$pid started$" 60 || pf_fail "no started line"
grep -q 'pf-probe failed' "$PF_TMP/app.out" && pf_fail "$(grep -o 'pf-probe failed.*' "$PF_TMP/app.out")"

# The card shows the download, then the update waiting.
pf_wait_for "$PF_TMP/app.out" 'pf-probe card \{"state":"downloading","title":"Updating Pennyfold","sub":"Version '"$V"'"' 120 ||
    pf_fail "the card never showed the download: $(grep -o 'pf-probe card.*' "$PF_TMP/app.out")"
pf_shot_drawn update-page-downloading
rm -f "$HOST/hold"
pf_wait_for "$PF_TMP/app.out" 'pf-probe act ' 120 ||
    pf_fail "the card never offered the restart: $(grep -o 'pf-probe card.*' "$PF_TMP/app.out")"
grep -q 'pf-probe card {"state":"ready","title":"Update ready","sub":"Version '"$V"'"' "$PF_TMP/app.out" ||
    pf_fail "the waiting update's card: $(grep -o 'pf-probe card.*' "$PF_TMP/app.out" | tail -n 1)"
pf_shot_drawn update-page-ready

# The ready prompt asks first: "Later" puts it away, and the card stays.
pf_wait_for "$PF_TMP/app.out" 'pf-probe notice \{"title":"A new version is ready"' 60 ||
    pf_fail "no ready prompt: $(grep -o 'pf-probe notice.*' "$PF_TMP/app.out")"
win=$(pf_main_window)
[ -n "$win" ] || pf_fail "no main window"
# the page's point (x, y) clicked on the screen: the window's inside starts at its absolute corner
click_at() {
    local ox oy
    ox=$(xwininfo -id "$win" | awk '/Absolute upper-left X/ {print $4}')
    oy=$(xwininfo -id "$win" | awk '/Absolute upper-left Y/ {print $4}')
    xdotool mousemove "$((ox + $1))" "$((oy + $2))" sleep 0.3 click 1
}
pf_shot_drawn update-page-prompt
# the buttons' last reported places; a click the busy window missed is given again
later_put_away() { pf_wait_for "$PF_TMP/app.out" 'pf-probe notice \{"title":null\}' 10; }
for try in 1 2 3; do
    read -r lx ly < <(grep -o 'pf-probe notice {"title":"A new version is ready".*}' "$PF_TMP/app.out" | tail -n 1 |
        sed 's/^pf-probe notice //' | python3 -c 'import json,sys; b=json.load(sys.stdin)["buttons"]["Later"]; print(b["x"], b["y"])')
    click_at "$lx" "$ly"
    later_put_away && break
done
later_put_away || pf_fail "Later did not put the prompt away: $(grep -o 'pf-probe click.*' "$PF_TMP/app.out")"

# A real click on the card's "Restart to update".
read -r ax ay < <(grep -o 'pf-probe act {.*}' "$PF_TMP/app.out" | tail -n 1 | sed 's/^pf-probe act //' |
    python3 -c 'import json,sys; a=json.load(sys.stdin); print(a["x"], a["y"])')
sleep 1
click_at "$ax" "$ay"
pf_wait_for "$PF_TMP/app.out" 'pf-probe card \{"state":"installing"' 30 || pf_fail "the click did not start the install"
pf_update_restarted "$pid"
cmp -s "$ROOT/versions/$V/bin/pennyfold" "$UPDATE_TREE/bin/pennyfold" || pf_fail "the installed program differs from the signed one"
# The new version checks again and is current: no card.
pf_until 60 pf_main_window_shows || pf_fail "the restarted app shows no window"
pf_wait_for "$PF_TMP/host/requests.log" '"user_agent": "pennyfold-updater/'"$V"'"' 60 || pf_fail "the new version never checked"
pf_shot_drawn update-page-restarted
pf_stop "$pid" 15 || pf_fail "the restarted app did not end on SIGTERM"
echo "update through the page: ok"
