"""The scene floor's queries for app_bench.sh's runs, and the table beside them.

floor_query.py RUNS           prints one floor query a line
floor_query.py RUNS FLOOR_OUT prints the table of each run beside its floors

RUNS holds "NAME LOOK FULL LINE" rows, each self-test line followed by its
watch line. Per run two floors: "figures" has the run's shoppers and the
shadows its level draws (shopper shadows at level 0, shadow maps up to level
1); "matched" has, besides, the calls and triangles of the app's whole frame
and the pixels its level draws (its share of 1440x900).
"""
import sys

RAD = 12
WIDTH, HEIGHT = 1440, 900
# the pixel share of each quality level (web/scene/quality.ts), at a device pixel ratio of 1
PIXEL_SHARE = [1, 1, 1, 0.75, 0.625]


def fields(line):
    return dict(w.split("=", 1) for w in line.split() if "=" in w)


def runs(path):
    rows = [l.split(None, 3) for l in open(path) if l.strip()]
    out = []
    for (who, look, full, line), (_, _, _, watch) in zip(rows[::2], rows[1::2]):
        kv = fields(line)
        if "shoppers" not in kv:
            continue
        out.append((who, look, full, kv, fields(watch)))
    return out


def shadows(q):
    return int(q <= 1), int(q == 0)


def figures_query(kv):
    q = int(kv["quality"])
    sh, fs = shadows(q)
    return f"n={kv['shoppers']}&rad={RAD}&seg=30&static=40&shadow={sh}&figshadow={fs}"


def matched_query(kv):
    """Static boxes and figure segments that make up the frame's calls and triangles.

    The floor draws a plane (1 call, 2 triangles), S boxes (12 triangles each)
    and n figures of 2*RAD*(seg+1) triangles; its shadow pass draws the boxes
    again, and the figures when they cast.
    """
    q, n = int(kv["quality"]), max(1, int(kv["shoppers"]))
    calls, tris = int(kv.get("frame_calls", 0)), int(kv.get("frame_triangles", 0))
    sh, fs = shadows(q)
    per_box, per_fig = 1 + sh, 1 + sh * fs
    boxes = max(1, round((calls - 1 - n * per_fig) / per_box))
    left = max(0, tris - 2 - 12 * boxes * per_box)
    seg = max(1, round(left / (n * per_fig) / (2 * RAD) - 1))
    share = PIXEL_SHARE[min(q, len(PIXEL_SHARE) - 1)]
    return (f"n={n}&rad={RAD}&seg={seg}&static={boxes}&shadow={sh}&figshadow={fs}"
            f"&w={round(WIDTH * share)}&h={round(HEIGHT * share)}")


def queries(path):
    seen = []
    for _, _, _, kv, _ in runs(path):
        for query in (figures_query(kv), matched_query(kv)):
            if query not in seen:
                seen.append(query)
    return seen


def ratio(a, b):
    return f"{a / b:.2f}" if a and b else "-"


def table(path, floor_out):
    asked = queries(path)
    said = [fields(l[len("scene-floor"):]) for l in open(floor_out) if l.startswith("scene-floor")]
    # the floor prints one line a query, in order; a query that failed prints none
    answers, i = {}, 0
    for query in asked:
        want = dict(p.split("=", 1) for p in query.split("&"))
        if i < len(said) and all(said[i].get(k) == want[k] for k in ("n", "static", "shadow", "figshadow")):
            answers[query] = said[i]
            i += 1

    def floor(query):
        f = answers.get(query)
        return (float(f["fps"]), float(f["render_ms"]), f) if f else (0.0, 0.0, {})

    print(f"{'run':7} {'look':9} {'full':>4} {'q':>2} {'n':>3} {'draws/s':>8} {'work ms':>8} {'watch q':>7} {'draws/s':>8} "
          f"{'tris':>7} {'calls':>5} | {'figures fps':>11} {'ms':>5} {'draws':>5} {'work':>5} | "
          f"{'matched fps':>11} {'ms':>5} {'tris':>7} {'calls':>5} {'draws':>5} {'work':>5}")
    for who, look, full, kv, wv in runs(path):
        q, n = int(kv["quality"]), int(kv["shoppers"])
        rate, work = float(kv["draws_per_sec"]), float(kv["work_per_frame_ms"])
        ffps, fms, _ = floor(figures_query(kv))
        mfps, mms, m = floor(matched_query(kv))
        # the app draws at most 30 times a second, so each floor counts up to 30
        print(f"{who:7} {look:9} {full:>4} {q:>2} {n:>3} {rate:>8.1f} {work:>8.1f} {wv.get('quality', '-'):>7} "
              f"{wv.get('draws_per_sec', '-'):>8} {kv.get('frame_triangles', '-'):>7} {kv.get('frame_calls', '-'):>5} | "
              f"{ffps:>11.1f} {fms:>5.1f} {ratio(rate, min(ffps, 30)):>5} {ratio(fms, work):>5} | "
              f"{mfps:>11.1f} {mms:>5.1f} {m.get('triangles', '-'):>7} {m.get('calls', '-'):>5} "
              f"{ratio(rate, min(mfps, 30)):>5} {ratio(mms, work):>5}")
    print("ratios: 1 or more is as fast as that floor; work is the floor's render ms over the app's work per frame")


if __name__ == "__main__":
    if len(sys.argv) > 2:
        table(sys.argv[1], sys.argv[2])
    else:
        print("\n".join(queries(sys.argv[1])))
