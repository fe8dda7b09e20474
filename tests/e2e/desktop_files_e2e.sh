# What the desktop reads about the app, as installed: the .desktop entry with
# one main category and startup notification, the AppStream metainfo valid
# for appstreamcli and naming that entry, and the icon the entry, the tray's
# IconName and the notifications' app icon name.
source "$(dirname "$0")/harness.sh"
pf_e2e_init

prefix="$PF_TMP/prefix"
cmake --install "$PF_BINARY_DIR" --prefix "$prefix" >"$PF_TMP/install.out" 2>&1 || pf_fail "install failed: $(tail -5 "$PF_TMP/install.out")"
entry="$prefix/share/applications/pennyfold.desktop"
metainfo="$prefix/share/metainfo/io.dovrin.lumiskpevex.metainfo.xml"
[ -f "$entry" ] || pf_fail "no $entry"
[ -f "$metainfo" ] || pf_fail "no $metainfo"
[ -x "$prefix/bin/pennyfold" ] || pf_fail "no installed program"
for size in 16 24 32 48 64 128 256; do
    [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/pennyfold.png" ] || pf_fail "no ${size}px icon"
done

# The freedesktop menu's main categories: exactly one of them.
main_categories=" AudioVideo Audio Video Development Education Game Graphics Network Office Science Settings System Utility "
categories=$(sed -n 's/^Categories=//p' "$entry")
count=0
for c in ${categories//;/ }; do
    [[ "$main_categories" == *" $c "* ]] && count=$((count + 1))
done
[ "$count" -eq 1 ] || pf_fail "the entry names $count main categories: $categories"
grep -qx 'StartupNotify=true' "$entry" || pf_fail "the entry does not ask for startup notification"
grep -qx 'Icon=pennyfold' "$entry" || pf_fail "the entry's icon is not pennyfold"

appstreamcli validate --no-net --strict "$metainfo" >"$PF_TMP/validate.out" 2>&1 ||
    pf_fail "the metainfo is not valid: $(cat "$PF_TMP/validate.out")"
grep -q '<launchable type="desktop-id">pennyfold.desktop</launchable>' "$metainfo" ||
    pf_fail "the metainfo does not name the desktop entry"
echo "desktop files: ok"
