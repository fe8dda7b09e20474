# The shop sheet and the stamps toast through the real app, its own page and
# the stand-in: a new user connects; the first order the page sees pays the
# day's first-order stamp (an order is put in when the visitor simulator
# brings none soon), and its stamps toast shows with the batch's sum and its
# first entry's words, left of the shop sheet when that is open (screenshot
# sheet-e2e-toast, taken the moment the page shows it), then really leaves the
# screen. The sheet, opened once the shop is live, gets every picture; the
# cheapest piece the stamps pay for is bought, and the sheet lists priced rows
# (with what is still to go), free and owned rows and earned ones (screenshot
# sheet-e2e-sheet).
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
source "$(dirname "$0")/road_lib.sh"
ROAD=sheet-e2e
pf_e2e_init
pf_new_user_setup

began=$SECONDS
pf_start app env PF_WEBVIEW_CONSOLE=1 PF_WEBVIEW_PROBE="$(road_probe sheet)" "$APP"
app=$PF_PID
pf_wait_for "$PF_LOG" "pid=$app started$" 60 || pf_fail "no started line"

shown=$(road_step live 180) || exit 1
echo "live after $((SECONDS - began)) s: $shown"
if ! pf_wait_for "$PF_TMP/app.out" 'pf-probe order-toast ' 20; then
    road_script_order o-sheet-1 42
fi
toast=$(road_step order-toast 120) || exit 1
shot=$(pf_screenshot sheet-e2e-toast)
pf_not_blank "$shot"
road_expect order-toast "$toast" 'stillShown'
echo "the order's toast after $((SECONDS - began)) s: $toast"

sheet=$(road_step sheet 280) || exit 1
echo "the sheet filled after $((SECONDS - began)) s"
pf_not_blank "$(pf_screenshot sheet-e2e-sheet)"
road_step sheet-earned 30 >/dev/null || exit 1
pf_not_blank "$(pf_screenshot sheet-e2e-sheet-earned)"
road_step sheet-short 30 >/dev/null || exit 1
pf_not_blank "$(pf_screenshot sheet-e2e-sheet-short)"
python3 - "$sheet" <<'PY' || pf_fail "the sheet or the toasts are wrong"
import json, re, sys
s = json.loads(sys.argv[1])
bad = []
def need(ok, what):
    if not ok:
        bad.append(what)

# the toasts: each shows its batch's sum and its first entry's words, and
# leaves the screen when it hides (never before its 4.2 s)
labels = {"first_store": "First store connected", "first_order": "First order of the day", "record_day": "Record day",
          "three_days": "Three days this week", "job_done": "Job done", "fix_worked": "A fix that worked",
          "trophy": "New trophy", "season_piece": "Seasonal piece"}
def words(e):
    if e["kind"] == "trophy" and e["detail"]:
        return "New trophy: " + e["detail"]
    if e["kind"] == "season_piece" and e["detail"]:
        return "New for the season: " + e["detail"]
    return labels[e["kind"]]
toasts = s["toasts"]
need(any(any(e["kind"] == "first_order" for e in t["entries"]) for t in toasts), "no toast for the order's stamp")
need(any(t.get("hiddenAt") and not t.get("replacedAt") for t in toasts), "no toast was seen hiding")
for t in toasts:
    es = t["entries"]
    need(len(es) > 0, "a toast for no earned entry: %s" % t)
    if not es:
        continue
    total = sum(e["stamps"] for e in es)
    need(t["total"] == "+%d stamp%s" % (total, "" if total == 1 else "s"), "toast total %r for %s" % (t["total"], es))
    want = words(es[0]) + (" and %d more" % (len(es) - 1) if len(es) > 1 else "")
    need(t["label"] == want, "toast label %r, not %r" % (t["label"], want))
    need(t["display"] == "flex", "a shown toast is laid out as %r" % t["display"])
    if t["sheetLeft"] is not None:
        need(t["right"] <= t["sheetLeft"] - 7, "a toast under the open sheet: right %d, sheet from %d" % (t["right"], t["sheetLeft"]))
    if t.get("hiddenAt") and not t.get("replacedAt"):
        need(t["hiddenDisplay"] == "none" and t["hiddenBoxes"] == 0,
             "a hidden toast still shows (display %r, %d boxes)" % (t["hiddenDisplay"], t["hiddenBoxes"]))
        need(t["lasted"] >= 4100, "a toast left after %d ms" % t["lasted"])

# the sheet: every picture in; priced rows short exactly by what is missing
rows = [r for r in s["rows"] if not r["building"]]
need(s["pictures"] == len(s["rows"]) and all(r["picture"] for r in s["rows"]), "pictures missing")
stamps = s["stamps"]
need(stamps == s["badge"], "the sheet shows %d stamps, the badge %d" % (stamps, s["badge"]))
priced = [r for r in rows if r["chip"] == ""]
for r in priced:
    price = int(re.match(r"^([0-9,]+) stamps?", r["text"]).group(1).replace(",", ""))
    short = max(0, price - stamps)
    need(r["short"] == (short > 0), "%s short=%s at %d stamps" % (r["id"], r["short"], stamps))
    need(r["go"] == ("%d to go" % short if short else ""), "%s says %r" % (r["id"], r["go"]))
    if short:
        need(r["label"].endswith("costs %d stamps. You need %d more stamp%s." % (price, short, "" if short == 1 else "s")),
             "%s label %r" % (r["id"], r["label"]))
need(any(r["short"] for r in priced), "no row is still to go")
free = [r for r in rows if r["chip"] == "free"]
# a row is named by what it shows first (its name and chip), then by what a press does
need(free and all(r["text"] == "Free" and r["label"].endswith(", Free. Add it to the shop") for r in free), "no free row: %s" % free)
earn = [r for r in rows if r["chip"] == "earned"]
need(earn and all(r["text"] == "Earn it" and "cannot be bought" in r["label"] for r in earn), "no row to earn: %s" % earn)
need(any(r["chip"] == "owned" and r["text"] == "Earned" for r in rows), "no earned piece owned")
b = s["bought"]
need(b is not None, "nothing the stamps pay for")
if b:
    row = next(r for r in rows if r["id"] == b["id"])
    need(row["chip"] == "owned" and row["text"] == "Owned" and row["label"].endswith(", Owned. Add it to the shop"), "bought %s shows %s" % (b["id"], row))
    need(b["after"] == b["before"] - b["price"], "buying for %d took %d to %d" % (b["price"], b["before"], b["after"]))
    need(b["question"].startswith("Buy ") and b["arranging"], "the purchase: %s" % b)
if bad:
    sys.exit("\n".join(bad))
print("rows %d (priced %d, free %d, to earn %d), %d stamps; bought %s; toasts %d; pictures in after %d ms" % (
    len(rows), len(priced), len(free), len(earn), stamps, b and b["id"], len(toasts), s["picturesIn"]))
PY
pf_stop "$app" 15 || pf_fail "the app did not end on SIGTERM"
echo "the shop sheet and the stamps toast: ok"
