# The page inside the build: the page folder holds only what the page loads,
# a rebuild gives the same folder, and an edit under web/ reaches the embedded
# file table through a plain `cmake --build`. Checks this build's own page
# folder, then a fresh build folder of a copy of the sources.
set -euo pipefail
: "${PF_BINARY_DIR:?}" "${PF_SOURCE_DIR:?}"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/pf-page-build-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Only page files: no programs, no build-system files, no generated sources
# (a test build's script map, which the inspector reads, is a page file).
page_files_only() {
    local page=$1 bad
    [ -f "$page/index.html" ] || fail "no index.html in $page"
    bad=$(find "$page" -type f \( -perm /111 -o -name 'Makefile' -o -name '*.cmake' -o -name 'CMake*' \
        -o -name '*.cpp' -o -name '*.h' -o -name '*.o' -o -name '*.a' -o -name '*.stamp' -o -name '*.tmp' \) -print)
    [ -z "$bad" ] || fail "not page files in $page: $bad"
    bad=$(find "$page" -type d \( -name 'CMakeFiles' -o -name 'hicolor' \) -print)
    [ -z "$bad" ] || fail "build folders in $page: $bad"
    bad=$(find "$page" -type f ! \( -name '*.html' -o -name '*.js' -o -name '*.css' -o -name '*.ttf' -o -name '*.woff2' \
        -o -name '*.txt' -o -name '*.png' -o -name '*.svg' -o -name '*.webp' -o -name '*.jpg' -o -name '*.json' \
        -o -name '*.js.map' -o -name '*.glb' -o -name '*.mp4' -o -name '*.ktx2' -o -name '*.wasm' -o -name '*.ogg' -o -name '*.mp3' \) -print)
    [ -z "$bad" ] || fail "files the page does not load in $page: $bad"
    ! grep -rlq $'\x7fELF' "$page" || fail "a program in $page"
}
listing() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }

page_files_only "$PF_BINARY_DIR/page"

# A copy of the sources (without build folders) and a fresh build folder.
src=$tmp/src
mkdir -p "$src"
(cd "$PF_SOURCE_DIR" && tar -c --exclude='./build*' --exclude=./node_modules --exclude=./.git .) | tar -x -C "$src"
ln -s "$PF_SOURCE_DIR/node_modules" "$src/node_modules"
cmake -S "$src" -B "$tmp/b" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$tmp/configure.out" 2>&1 ||
    { cat "$tmp/configure.out" >&2; fail "configure failed"; }
# The art makers cache their output by a hash of their inputs; this build's
# caches hold the same sources' art, so the fresh build reuses them instead of
# spending minutes drawing every model and picture again.
if [ -d "$PF_BINARY_DIR/page-work/cache" ]; then
    mkdir -p "$tmp/b/page-work" && cp -a "$PF_BINARY_DIR/page-work/cache" "$tmp/b/page-work/cache"
fi
build() { cmake --build "$tmp/b" --target pf_page_assets -j 2 >"$tmp/build.out" 2>&1 ||
    { cat "$tmp/build.out" >&2; fail "build failed"; }; }
table=$tmp/b/src/manifest/pf_page_assets/embedded_assets.bin

build
page_files_only "$tmp/b/page"
first=$(listing "$tmp/b/page")
table_first=$(sha256sum <"$table")

# A touched source makes the page again, into the same folder as before.
stamp_before=$(stat -c %y "$tmp/b/page-work/page.stamp")
touch "$src/web/index.html"
build
[ "$(stat -c %y "$tmp/b/page-work/page.stamp")" != "$stamp_before" ] || fail "touching web/index.html did not rebuild the page"
[ "$(listing "$tmp/b/page")" = "$first" ] || fail "a second page build gave another page folder"
[ "$(sha256sum <"$table")" = "$table_first" ] || fail "the same page gave another embedded table"

# An edit reaches the embedded table.
printf '<!-- edited -->\n' >>"$src/web/index.html"
build
grep -q 'edited' "$tmp/b/page/index.html" || fail "the edit is not in the page folder"
[ "$(sha256sum <"$table")" != "$table_first" ] || fail "the edit did not change the embedded table"
page_files_only "$tmp/b/page"
echo "page build: ok"
