# What of the shop lasts through Quit and a new start of the real app. On the
# first start, once the day's first order paid its stamps (an order is put in
# when the visitor simulator brings none soon), the user buys the brand rug
# with stamps, places it from the shop sheet, and in arrange mode drags a
# fixed piece to a new place with the pointer. After Quit from the
# tray's menu, the new start opens the same store without a sign-in, and its
# shop shows the rug and the moved piece where they were (what the pointer
# finds on a grid over them, in arrange mode), the rug owned in the sheet,
# the stamps left, and the same stored arrangement. Screenshots
# lasts-shop-e2e-before and lasts-shop-e2e-after, to be looked at.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
source "$(dirname "$0")/road_lib.sh"
ROAD=lasts-shop-e2e
road_lasts_start shop || exit 1
app=$ROAD_APP
road_ordered stamped o-lasts-1 42.5 150 >/dev/null || exit 1
road_step bought 120 >/dev/null || exit 1

road_step drag 120 >/dev/null || exit 1
first=$(road_step set 120) || exit 1
road_expect set "$first" 'chip.endswith("Owned")' '"rug-rings" in owned' \
    'sum(e["stamps"] for e in wallet["log"]) - wallet["balance"] == 10' \
    'stampsShown == sheetStamps == str(wallet["balance"])' \
    'any(id == "rug-rings" for n, id in layout["added"])' 'len(layout["pieces"]) >= 1' 'len(seen.get("Brand rug", [])) >= 1'
# The new start looks where this one did.
look=$(echo "$first" | python3 -c 'import json,sys; print(json.dumps(json.load(sys.stdin)["look"]))')
road_start_again "$app" "$(road_probe lasts "const LASTS_PART = 'shop'; const LASTS_LOOK = $look;")"
app=$ROAD_APP
again=$ROAD_AGAIN
road_same "the shop's stamps or decoration did not last" "$first" "$again" chip stampsShown wallet
python3 - "$first" "$again" <<'PY' || pf_fail "something in the shop is not where it was"
import json, sys
a, b = json.loads(sys.argv[1]), json.loads(sys.argv[2])
# A new start may give more (a reward piece earned since the last start is given
# at start), never less; the rest of the arrangement is the same.
bad = ["owned: %s, then %s" % (a[k], b[k]) for k in ("owned",) if not set(a[k]) <= set(b[k])]
bad += ["layout %s: %s, then %s" % (k, a["layout"][k], b["layout"].get(k)) for k in a["layout"]
        if k != "owned" and a["layout"][k] != b["layout"].get(k)]
if not set(a["layout"]["owned"]) <= set(b["layout"]["owned"]):
    bad.append("layout owned: %s, then %s" % (a["layout"]["owned"], b["layout"]["owned"]))

def middle(cells):
    return (sum(x for x, _ in cells) / len(cells), sum(y for _, y in cells) / len(cells)) if cells else (0, 0)

def apart(p, q):
    (px, py), (qx, qy) = middle(p), middle(q)
    return ((px - qx) ** 2 + (py - qy) ** 2) ** 0.5

def same_place(p, q):
    # a shop assistant passing in front may hide a few cells in one look
    shared = len({tuple(c) for c in p} & {tuple(c) for c in q})
    return bool(p and q) and shared >= 0.7 * max(len(p), len(q)) and apart(p, q) < 12

moved = a["moved"]
if apart(a["movedFrom"], a["seen"].get(moved, [])) < 24:
    bad.append("the drag did not move the %s (%s, then %s)" % (moved, a["movedFrom"], a["seen"].get(moved)))
for name in (moved, "Brand rug"):
    if not same_place(a["seen"].get(name, []), b["seen"].get(name, [])):
        bad.append("the %s is not where it was: before %s, after %s" % (name, a["seen"].get(name), b["seen"].get(name)))
if bad:
    sys.exit("lost: %s" % bad)
print("the %s moved from about %s to %s and stayed; the rug at %s; %d stamps left; in the shop %d s and %d s" % (
    moved, [round(v) for v in middle(a["movedFrom"])], [round(v) for v in middle(a["seen"][moved])],
    [round(v) for v in middle(a["seen"]["Brand rug"])], a["wallet"]["balance"], a["took"], b["took"]))
PY
pf_until 30 pf_drawn_shot lasts-shop-e2e-after || pf_fail "the shop after the new start is not drawn"
pf_not_blank "$PF_SCREENSHOTS/lasts-shop-e2e-after.png"
pf_stop "$app" 15 || pf_fail "the app did not end on SIGTERM"
echo "what of the shop lasts: ok"
