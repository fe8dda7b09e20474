# Pictures of the shop development page in the app's own web view under Xvfb
# (never gating): both looks, two store types, day and night, with and
# without models, a holiday and a Halloween shop with their pieces, and each look with
# every catalogue row placed, through the window probe at the screen's full size.
# ONLY=catalogue takes the catalogue's alone.
# Builds the page folder and the development pages first; the window probe
# must be built (make, or cmake --build build --target window_probe).
PF_SOURCE_DIR=${PF_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
PF_BINARY_DIR=${PF_BINARY_DIR:-$PF_SOURCE_DIR/${BUILD:-build}}
source "$PF_SOURCE_DIR/tests/e2e/harness.sh"
pf_e2e_init

pf_dev_pages_world

# one picture of the page at the query, named NAME
shoot() {
    local name=$1 query=$2
    n=$((n + 1))
    pf_start "shot$n" "$PROBE" "$PAGE" --url "dev/shop.html?$query" --size 1440x900 --report "$PF_TMP/report$n.json"
    local pid=$PF_PID
    pf_wait_for "$PF_TMP/shot$n.out" '^PROBE report' 120 || pf_fail "$name: the page did not report"
    grep -q '"ok":true' "$PF_TMP/report$n.json" || pf_fail "$name: $(cat "$PF_TMP/report$n.json")"
    # the window may show its first frame a moment after the page reported
    shown() { pf_screenshot "$name" >/dev/null && [ "$(identify -format %k "$PF_SCREENSHOTS/$name.png")" -gt 8 ]; }
    pf_until 30 shown || pf_fail "$name: the window stayed blank"
    local shot="$PF_SCREENSHOTS/$name.png"
    pf_not_blank "$shot"
    echo "$shot $(cat "$PF_TMP/report$n.json")"
    pf_stop "$pid" 5
}

n=0
if [ "${ONLY:-}" != catalogue ]; then
    for look in soft-clay village; do
        for type in fashion beauty; do
            for hour in 12 22; do
                for models in 0 1; do
                    shoot "webview-shop-$look-$type-$([ "$hour" -lt 18 ] && echo day || echo night)$([ "$models" = 1 ] && echo -models)" \
                        "look=$look&type=$type&hour=$hour&models=$models"
                done
            done
        done
    done

    # the season's dressing with its pieces set out, in both looks
    for look in soft-clay village; do
        for season in holidays halloween; do
            pieces=$([ "$season" = holidays ] && echo xmas-tree,wreath,garland,gift-stack,snowman || echo scarecrow,ghost-lantern,leaf-garland,pumpkins,pumpkin-cart)
            shoot "webview-shop-$look-$season" "look=$look&hour=12&models=1&season=$season&acc=$pieces"
        done
    done
fi

# every catalogue row, one copy each at its first place, with and without models
for look in soft-clay village; do
    for models in 0 1; do
        shoot "webview-shop-$look-catalogue$([ "$models" = 1 ] && echo -models)" "look=$look&type=fashion&hour=12&models=$models&catalogue=1"
    done
done
