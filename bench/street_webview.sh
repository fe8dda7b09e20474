# Pictures of the street of stores in the app's own web view under Xvfb
# (never gating): the scene development page steps out onto 1, 5 and 12
# made-up stores by day and at night, checks that stepping back returns the
# camera to the exact saved shop view, and steps out again for the picture.
# Builds the page folder and the development pages first; the window probe
# must be built (make, or cmake --build build --target window_probe).
PF_SOURCE_DIR=${PF_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
PF_BINARY_DIR=${PF_BINARY_DIR:-$PF_SOURCE_DIR/${BUILD:-build}}
source "$PF_SOURCE_DIR/tests/e2e/harness.sh"
pf_e2e_init

LOOKS=${LOOKS:-"soft-clay"}
STREETS=${STREETS:-"1 5 12"}

pf_dev_pages_world

n=0
for look in $LOOKS; do for stores in $STREETS; do for hour in 12 22; do
    n=$((n + 1))
    when=$([ "$hour" = 22 ] && echo night || echo day)
    name="webview-street-$look-$stores-$when"
    pf_start "shot$n" "$PROBE" "$PAGE" --url "dev/scene.html?look=$look&keep=6&busy=6&ff=20&settle=1&street=$stores&stay=1&hour=$hour" \
        --size 1440x900 --report "$PF_TMP/report$n.json"
    pid=$PF_PID
    pf_wait_for "$PF_TMP/shot$n.out" '^PROBE report' 300 || pf_fail "$name: the page did not report"
    grep -q '"ok":true' "$PF_TMP/report$n.json" || pf_fail "$name: $(head -c 400 "$PF_TMP/report$n.json")"
    grep -q '"returned":true' "$PF_TMP/report$n.json" || pf_fail "$name: the camera did not come back to the saved shop view"
    shown() { pf_screenshot "$name" >/dev/null && [ "$(identify -format %k "$PF_SCREENSHOTS/$name.png")" -gt 8 ]; }
    pf_until 30 shown || pf_fail "$name: the window stayed blank"
    pf_not_blank "$PF_SCREENSHOTS/$name.png"
    echo "$PF_SCREENSHOTS/$name.png"
    pf_stop "$pid" 5
done; done; done
