# The floors the whole-app benches stand their figures beside, in a bare
# WebKitGTK window of the same engine under the bench's own display (source
# it; it is no bench of its own). Built from the shared scene floor
# (../shared/tools/scene-floor): its window program and its three scene.
#   floors_prepare            bundles and builds into $PF_TMP/floor (0 when it could)
#   floor_first_paint         ms from launch to a static page's first paint (the next frame's task)
#   floor_first_frame QUERY   ms from launch to the scene floor's first frame drawn (e.g. "n=3&static=50");
#                             the floor's own line (its calls and triangles) in $PF_TMP/floor/last.out
FLOOR_TOOL=${FLOOR_TOOL:-$PF_SOURCE_DIR/../shared/tools/scene-floor}
floors_prepare() {
    local d="$PF_TMP/floor"
    mkdir -p "$d"
    [ -f "$FLOOR_TOOL/floor_scene.c" ] || return 1
    (cd "$PF_SOURCE_DIR" && node -e "require('esbuild').buildSync({entryPoints:['$FLOOR_TOOL/scene.js'],bundle:true,format:'esm',outfile:'$d/scene.bundle.js',nodePaths:['$PF_SOURCE_DIR/node_modules'],logLevel:'error'})") || return 1
    printf '<!doctype html><html><body><script type="module" src="/scene.bundle.js"></script></body></html>' >"$d/index.html"
    # a page of the skeleton's kind: a bar, a card, a few words, no script of its own but the paint report
    printf '%s' '<!doctype html><html><head><meta charset="utf-8"><title>floor</title></head><body style="margin:0;background:#efe6dc;font:13px sans-serif">' \
        '<header style="position:fixed;top:12px;left:12px;right:12px;height:60px;background:#fff;border-radius:5px"></header>' \
        '<div style="position:fixed;inset:0;display:grid;place-items:center"><div style="background:#fff;padding:16px 20px">Opening the floor</div></div>' \
        '<script>requestAnimationFrame(()=>setTimeout(()=>webkit.messageHandlers.ipc.postMessage("painted "+Date.now()),0))</script></body></html>' >"$d/static.html"
    gcc -O2 -o "$d/floor_scene" "$FLOOR_TOOL/floor_scene.c" $(pkg-config --cflags --libs webkit2gtk-4.1) 2>"$d/gcc.out"
}
floor_first_paint() {
    local d="$PF_TMP/floor" t0 at
    t0=$(date +%s%3N)
    "$d/floor_scene" "$d" static.html 1440 900 </dev/null >"$d/last.out" 2>/dev/null
    at=$(awk '/^painted / {print $2; exit}' "$d/last.out")
    [ -n "$at" ] && echo $((at - t0))
}
floor_first_frame() {
    local d="$PF_TMP/floor" t0 t1
    t0=$(date +%s%3N)
    "$d/floor_scene" "$d" "index.html?$1&secs=0" 1440 900 </dev/null >"$d/last.out" 2>/dev/null
    t1=$(date +%s%3N)
    # the window quits 200 ms after the floor's line
    grep -q '^scene-floor' "$d/last.out" && echo $((t1 - t0 - 200))
}
