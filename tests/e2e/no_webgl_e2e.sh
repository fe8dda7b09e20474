# A page that gets no WebGL, on the renderer path the user chose: the shop's
# place says so with the engine's reason, the shell logs it once and keeps
# the user's path, and the rest of the page (the feed) runs on.
source "$(dirname "$0")/harness.sh"
pf_e2e_init
pf_app_world pennyfold-standin
pf_start app env PEVEX_SELFTEST=1 WEBKIT_DISABLE_DMABUF_RENDERER=1 \
    PF_WEBVIEW_PROBE="$PF_SOURCE_DIR/tests/e2e/no_webgl_probe.js" "$APP"
app_pid=$PF_PID

pf_wait_for "$LOG" ' renderer no-dmabuf \(as the user set WEBKIT_DISABLE_DMABUF_RENDERER=1\)' 60 ||
    pf_fail "the user's renderer choice was not kept"
pf_wait_for "$LOG" ' the main page cannot draw: no WebGL on the test machine$' 120 ||
    pf_fail "the main page never said it cannot draw: $(cat "$LOG")"
! grep -q 'starting again' "$LOG" || pf_fail "the app switched away from the user's choice: $(cat "$LOG")"
# the card in the shop's place, over a page whose feed fills with the demo's visitors
card_shows() {
    local shot
    shot=$(pf_screenshot no-webgl) || return 1
    [ "$(pf_card_pixels "$shot")" -gt 20000 ]
}
# the card's white in the stage's middle, where the shop would be
pf_card_pixels() {
    convert "$1" -crop 600x300+600+300 +repage -alpha off -fuzz 4% -fill red -opaque white \
        -fill black +opaque red -fill white -opaque red -format '%[fx:round(mean*w*h)]' info:
}
pf_until 60 card_shows || pf_fail "no card in the shop's place"
echo "screenshot: $PF_SCREENSHOTS/no-webgl.png"
# the page runs on without a picture: the self-test fills the shop and reports its shoppers
pf_wait_for "$LOG" ' selftest draws_per_sec=' 200 || pf_fail "no self-test line: $(cat "$LOG")"
line=$(grep -m1 ' selftest draws_per_sec=' "$LOG")
echo "$line"
shoppers=$(sed -n 's/.* shoppers=\([0-9]*\) .*/\1/p' <<<"$line")
(( ${shoppers:-0} > 0 )) || pf_fail "no shoppers in the shop: $line"
(( $(grep -c 'cannot draw' "$LOG") <= 2 )) || pf_fail "more than one line a page: $(cat "$LOG")"
pf_stop "$app_pid" 15 || pf_fail "the app did not end on SIGTERM"
echo "no WebGL: ok"
