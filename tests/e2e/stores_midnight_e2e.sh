# The several stores road (stores_e2e.sh) across the store's midnight: the
# whole road (the display, the stand-in, the app and its web processes) runs
# on a clock set 40 s before midnight in the stand-in store's zone (the
# road lasts under two minutes on a quiet machine), and runs on from there.
# The first reads of a shop bring the last five minutes' visitors, those of
# the day that ends among them; a start after midnight then shows that day's
# report ("While you were away") once for the store, which the probe answers
# as a user would, and the road goes on. The read-access reminder comes again
# on the new day and is answered the same way. The clock is moved by
# libfaketime (faketime) by the same amount for every process, so they all
# agree on the hour (its start-at form would start each process's clock at
# the instant again, and leaving the monotonic clock unmoved makes its timed
# waits fail).
ZONE=Europe/London

if [ -z "${FAKETIME:-}" ]; then
    command -v faketime >/dev/null || { echo "SKIP: no faketime (scripts/deps installs it)"; exit 77; }
    offset=$(python3 - "$ZONE" <<'PY'
import datetime, sys, time, zoneinfo
zone = zoneinfo.ZoneInfo(sys.argv[1])
now = datetime.datetime.now(zone)
start = now.replace(hour=23, minute=59, second=20, microsecond=0)
print("%+ds" % round(start.timestamp() - time.time()))
PY
) || exit 1
    exec faketime -f "$offset" bash "$0" "$@"
fi

source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/app_lib.sh"
source "$(dirname "$0")/road_lib.sh"
source "$(dirname "$0")/stores_lib.sh"
ROAD=stores-midnight-e2e
store_day() { python3 -c 'import datetime, sys, zoneinfo; print(datetime.datetime.now(zoneinfo.ZoneInfo(sys.argv[1])).date())' "$ZONE"; }
first_day=$(store_day)
pf_e2e_init
pf_new_user_setup
stores_road
last_day=$(store_day)
[ "$first_day" != "$last_day" ] || pf_fail "the road did not cross the store's midnight ($first_day, $(date))"
# the report of the day that ended came up, once for a store, and was answered (the road went on behind it)
grep -o 'pf-probe answered {.*}' "$PF_TMP/app.out"
grep -o 'pf-probe answered {"title":"While you were away".*}' "$PF_TMP/app.out" | sed 's/^pf-probe answered //' |
    python3 -c '
import collections, json, sys
stores = collections.Counter(json.loads(line)["store"] for line in sys.stdin)
if not stores or max(stores.values()) > 1:
    sys.exit("the day report should come once for a store, and once at least: %s" % dict(stores))' ||
    pf_fail "the day report across midnight"
pf_stop "$APP_PID" 15 || pf_fail "the app did not end on SIGTERM"
echo "several stores across the store's midnight ($first_day to $last_day): ok"
