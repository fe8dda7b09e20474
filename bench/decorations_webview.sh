# Pictures of the fourteen decorations that show the store's day, placed in
# the shop development page with a seeded demo feed's figures, in the app's
# own web view under Xvfb (never gating): both looks with models, seen from
# outside and from inside by the door. The window probe must be built.
PF_SOURCE_DIR=${PF_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
PF_BINARY_DIR=${PF_BINARY_DIR:-$PF_SOURCE_DIR/${BUILD:-build}}
source "$PF_SOURCE_DIR/tests/e2e/harness.sh"
pf_e2e_init

pf_dev_pages_world

DECORATIONS=picture,new-arrivals,mannequin,world-map,rush-clock,world-clocks,calendar,goal,stock-shelves,review-wall,sold-out-stand,fix-plaques,gifts,armchair
n=0
for look in soft-clay village; do
    for view in outside inside front; do
        n=$((n + 1))
        name="webview-decorations-$look-$view"
        pf_start "shot$n" "$PROBE" "$PAGE" --url "dev/shop.html?look=$look&type=fashion&hour=12&models=1&acc=$DECORATIONS&feed=120&view=$view" \
            --size 1440x900 --report "$PF_TMP/report$n.json"
        pid=$PF_PID
        pf_wait_for "$PF_TMP/shot$n.out" '^PROBE report' 120 || pf_fail "$name: the page did not report"
        grep -q '"ok":true' "$PF_TMP/report$n.json" || pf_fail "$name: $(cat "$PF_TMP/report$n.json")"
        shown() { pf_screenshot "$name" >/dev/null && [ "$(identify -format %k "$PF_SCREENSHOTS/$name.png")" -gt 8 ]; }
        pf_until 30 shown || pf_fail "$name: the window stayed blank"
        # the faces redraw once the page font is in
        sleep 2
        pf_screenshot "$name" >/dev/null
        shot="$PF_SCREENSHOTS/$name.png"
        pf_not_blank "$shot"
        echo "$shot $(cat "$PF_TMP/report$n.json")"
        pf_stop "$pid" 5
    done
done
