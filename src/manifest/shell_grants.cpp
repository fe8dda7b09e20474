/*
 * Builds the permission set for the page's calls to the platform and turns it into JSON. The
 * granted names are the only input: build_shell_grants gives each of them the same single entry,
 * which names both windows and the app's own pages, and grants_json writes the result out. The
 * withheld names are a separate list that takes no part in the building. Both lists are constant
 * after their first use.
 */
#include "manifest/shell_grants.h"

namespace pf::manifest {
namespace {

// These labels are copied into every grant entry, so a label changed here changes all grants
// together.
const char* const kWindows[] = {"main", "mini"};

}  // namespace

// Each name becomes a key of ShellGrants::ops exactly as spelled here. Adding one grants it to
// both windows at once, as there is no list per window. The order does not matter for the result,
// because the map sorts by name.
const std::vector<std::string>& granted_operations() {
    // Built on the first call, once even when threads race for it, and kept until the program
    // ends, so callers may hold the reference.
    static const std::vector<std::string> ops = {
        // application information (8)
        "app:name", "app:version", "app:identifier", "app:bundle_type", "app:framework_version",
        "app:supports_multiple_windows", "app:register_listener", "app:remove_listener",
        // events (4)
        "event:emit", "event:emit_to", "event:listen", "event:unlisten",
        // images (5)
        "image:new", "image:from_bytes", "image:from_path", "image:rgba", "image:size",
        // menus (22)
        "menu:new", "menu:create_default", "menu:append", "menu:prepend", "menu:insert",
        "menu:remove", "menu:remove_at", "menu:items", "menu:get", "menu:popup", "menu:text",
        "menu:set_text", "menu:is_enabled", "menu:set_enabled", "menu:is_checked",
        "menu:set_checked", "menu:set_accelerator", "menu:set_icon", "menu:set_as_app_menu",
        "menu:set_as_window_menu", "menu:set_as_windows_menu_for_nsapp",
        "menu:set_as_help_menu_for_nsapp",
        // notifications (17)
        "notification:is_permission_granted", "notification:request_permission",
        "notification:permission_state", "notification:check_permissions", "notification:notify",
        "notification:show", "notification:batch", "notification:cancel",
        "notification:get_pending", "notification:get_active", "notification:remove_active",
        "notification:register_action_types", "notification:register_listener",
        "notification:remove_listener", "notification:create_channel",
        "notification:delete_channel", "notification:list_channels",
        // paths (8)
        "path:resolve_directory", "path:resolve", "path:normalize", "path:join", "path:dirname",
        "path:extname", "path:basename", "path:is_absolute",
        // resources (1)
        "resources:close",
        // tray (12)
        "tray:new", "tray:get_by_id", "tray:remove_by_id", "tray:set_icon", "tray:set_menu",
        "tray:set_tooltip", "tray:set_title", "tray:set_visible", "tray:set_temp_dir_path",
        "tray:set_icon_as_template", "tray:set_icon_with_as_template",
        "tray:set_show_menu_on_left_click",
        // web views: queries and the developer tools toggle (4)
        "webview:get_all_webviews", "webview:webview_position", "webview:webview_size",
        "webview:internal_toggle_devtools",
        // windows: 27 queries ...
        "window:get_all_windows", "window:scale_factor", "window:inner_position",
        "window:outer_position", "window:inner_size", "window:outer_size", "window:title",
        "window:theme", "window:is_fullscreen", "window:is_minimized", "window:is_maximized",
        "window:is_focused", "window:is_decorated", "window:is_resizable",
        "window:is_maximizable", "window:is_minimizable", "window:is_closable",
        "window:is_visible", "window:is_enabled", "window:is_always_on_top",
        "window:current_monitor", "window:primary_monitor", "window:monitor_from_point",
        "window:available_monitors", "window:cursor_position", "window:activity_name",
        "window:scene_identifier",
        // ... and the drag handling's two actions.
        "window:start_dragging", "window:internal_toggle_maximize",
    };
    return ops;
}

// No name here may also stand in granted_operations. Adding a name to this list takes no grant
// away, since build_shell_grants does not read it. Some names differ from granted ones by a single
// word: "window:toggle_maximize" and "window:start_resize_dragging" are withheld, while
// "window:internal_toggle_maximize" and "window:start_dragging" are granted.
const std::vector<std::string>& withheld_operations() {
    static const std::vector<std::string> ops = {
        "app:hide", "app:show", "app:exit", "app:set_app_theme",
        "app:set_dock_visibility", "app:default_window_icon", "app:fetch_data_store_identifiers",
        "app:remove_data_store",
        "webview:create_webview", "webview:create_webview_window", "webview:webview_close",
        "webview:webview_hide", "webview:webview_show", "webview:set_webview_size",
        "webview:set_webview_position", "webview:set_webview_focus",
        "webview:set_webview_auto_resize", "webview:set_webview_background_color",
        "webview:set_webview_zoom", "webview:print", "webview:clear_all_browsing_data",
        "webview:reparent",
        "window:show", "window:hide", "window:close", "window:destroy", "window:create",
        "window:center", "window:set_position", "window:set_size", "window:set_min_size",
        "window:set_max_size", "window:set_size_constraints", "window:set_focus",
        "window:maximize", "window:unmaximize", "window:minimize", "window:unminimize",
        "window:toggle_maximize", "window:set_fullscreen", "window:set_simple_fullscreen",
        "window:set_always_on_top", "window:set_always_on_bottom", "window:set_decorations",
        "window:set_shadow", "window:set_effects", "window:set_title", "window:set_icon",
        "window:set_theme", "window:set_background_color", "window:set_cursor_grab",
        "window:set_cursor_icon", "window:set_cursor_position", "window:set_cursor_visible",
        "window:set_ignore_cursor_events", "window:start_resize_dragging",
        "window:set_skip_taskbar", "window:set_progress_bar", "window:set_badge_count",
        "window:set_badge_label", "window:set_overlay_icon", "window:request_user_attention",
        "window:set_enabled", "window:set_focusable", "window:set_resizable",
        "window:set_maximizable", "window:set_minimizable", "window:set_closable",
        "window:set_content_protected", "window:set_title_bar_style",
        "window:set_visible_on_all_workspaces",
        "updater:check", "updater:download", "updater:install", "updater:download_and_install",
    };
    return ops;
}

// Fills ops only; denied and the two scope maps stay empty. An operation missing from
// granted_operations simply has no key in the result.
ShellGrants build_shell_grants() {
    ShellGrants grants;
    // In field order: both window labels, no webview labels, own pages only, no scope.
    const GrantEntry entry{{kWindows[0], kWindows[1]}, {}, true, std::nullopt};
    // Assigning replaces what the key held, so a name listed twice would still end up with one
    // entry.
    for (const auto& op : granted_operations()) grants.ops[op] = {entry};
    return grants;
}

// Writes an object with the two members "ops" and "denied", each mapping operation names to arrays
// of entries. For example, "event:emit" maps to one entry with windows ["main", "mini"], webviews
// [] and origin "app". The scope maps are not part of this shape.
nlohmann::json grants_json(const ShellGrants& grants) {
    // Shared by both maps so that granted and denied entries have the same form.
    auto entries = [](const std::vector<GrantEntry>& list) {
        // Starting from an explicit array makes an empty list come out as [] and not as null.
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : list) {
            nlohmann::json j = {{"windows", e.windows}, {"webviews", e.webviews}};
            // The origin is the string "app" for own pages and an empty object otherwise, so a
            // reader has to tell the two apart by JSON type.
            j["origin"] = e.own_pages ? nlohmann::json("app") : nlohmann::json::object();
            // The key is left out when there is no scope, which holds for every entry
            // build_shell_grants makes.
            if (e.scope) j["scope"] = *e.scope;
            out.push_back(std::move(j));
        }
        return out;
    };
    // An explicit object for the same reason as the array above: with nothing denied, "denied" is
    // written as {} and not as null.
    nlohmann::json ops = nlohmann::json::object();
    for (const auto& [name, list] : grants.ops) ops[name] = entries(list);
    nlohmann::json denied = nlohmann::json::object();
    for (const auto& [name, list] : grants.denied) denied[name] = entries(list);
    return {{"ops", ops}, {"denied", denied}};
}

}  // namespace pf::manifest
