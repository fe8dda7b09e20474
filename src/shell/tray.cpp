/*
 * Describes the tray to the platform and answers its clicks and menu choices. A left click tries
 * three cases in order: bring a visible main window forward, hide a visible small window, or place
 * and show the small one. For placing, the platform's integer rectangles become the boxes of
 * placement.h, and what the event tells about the click picks the placement function. The
 * callbacks hold a bare application pointer, which must stay valid as long as the tray can call
 * them.
 */
#include "shell/tray.h"

#include <memory>

#include "manifest/app_manifest.h"
#include "base/lifecycle_log.h"
#include "shell/placement.h"
#include "shell/windows.h"

namespace pf::shell {

platform::TraySetup make_tray_setup(Shell& shell) {
    platform::TraySetup setup;
    setup.tooltip = kTrayTooltip;
    if (shell.manifest && shell.manifest->default_icon) {
        const auto& icon = *shell.manifest->default_icon;
        setup.icon_rgba = icon.rgba;
        setup.icon_width = int(icon.width);
        setup.icon_height = int(icon.height);
    }
    setup.icon_name = manifest::kIconName;
    setup.menu = {{"open", "Open Pennyfold"}, {"quit", "Quit"}};
    platform::App* app = shell.app;
    setup.on_click = [app](const platform::TrayEvent& e) { on_tray_click(*app, e); };
    setup.on_menu = [app](const std::string& id) { on_tray_menu(*app, id); };
    // Without an icon the app can only be reached through its window list
    // and its own Quit paths: said once, the first time it is so.
    setup.on_shown = [told = std::make_shared<bool>(false)](bool shown) {
        // The flag sits behind a shared pointer, so copies of this callback share it and the line
        // is not logged again when the icon comes and goes.
        if (shown || *told) return;
        *told = true;
        lifecycle_log(kNoTrayLine);
    };
    return setup;
}

void on_tray_menu(platform::App& app, const std::string& item_id) {
    if (item_id == "open") {
        show_main_window(app);
    } else if (item_id == "quit") {
        lifecycle_log(kQuitLine);
        app.exit(0);
    }
}

void on_tray_click(platform::App& app, const platform::TrayEvent& event) {
    if (event.click != platform::TrayClick::Left) return;
    if (auto* main = app.window(manifest::kMainLabel); main && main->is_visible()) {
        show_main_window(app);
        return;
    }
    auto* mini = app.window(manifest::kMiniLabel);
    if (!mini) return;
    if (mini->is_visible()) {
        mini->hide();
        return;
    }
    double scale = mini->scale_factor();
    // Written as a negated test so that NaN is caught too; the divisions below need a positive
    // scale.
    if (!(scale > 0)) scale = 1.0;
    const platform::Rect outer = mini->outer_rect();
    double w = kMiniWidth, h = kMiniHeight;
    // Placement takes logical sizes: an outer size of 760 x 1056 at scale 2 gives 380 x 528.
    // Without a usable size the default constants stay.
    if (outer.width > 0 && outer.height > 0) {
        w = outer.width / scale;
        h = outer.height / scale;
    }
    std::vector<MonitorBox> monitors;
    for (const auto& m : app.monitors()) {
        MonitorBox box{double(m.area.x), double(m.area.y), double(m.area.width), double(m.area.height), m.scale};
        // An empty work area is left unset, which placement reads as the whole monitor.
        if (m.work_area.width > 0 && m.work_area.height > 0)
            box.work = Box{double(m.work_area.x), double(m.work_area.y), double(m.work_area.width),
                           double(m.work_area.height)};
        monitors.push_back(box);
    }
    auto as_point = [](std::pair<int, int> p) { return std::make_pair(double(p.first), double(p.second)); };
    std::optional<std::pair<double, double>> pointer;
    if (auto p = app.pointer_position()) pointer = as_point(*p);
    std::optional<std::pair<std::int32_t, std::int32_t>> pos;
    // One side above zero is enough to count the rectangle as known.
    if (event.icon.width > 0 || event.icon.height > 0) {
        // The icon's rectangle is known (XEmbed): beside the icon itself.
        if (!pointer && event.pointer) pointer = as_point(*event.pointer);
        IconBox icon{double(event.icon.x), double(event.icon.y), double(event.icon.width),
                     double(event.icon.height)};
        pos = place_mini(monitors, icon, pointer, w, h);
    } else {
        // Only a click point (StatusNotifierItem panels): the point the
        // panel names, which is where the click was even when the pointer has
        // moved on since; else the pointer; else the panel's corner.
        std::optional<std::pair<double, double>> point;
        // A panel point that names no place does not fall back to the event's own pointer, but to
        // the position asked of the application above.
        if (event.panel_point) point = panel_point_on_screen(monitors, as_point(*event.panel_point), pointer);
        else if (event.pointer) point = as_point(*event.pointer);
        if (!point) point = pointer;
        pos = point ? place_mini_near_point(monitors, *point, w, h) : place_mini_in_corner(monitors, w, h);
    }
    // Moved while still hidden, so it does not first appear at its old place. Without monitors
    // there is no position, and it is shown where it is.
    if (pos) mini->set_position(pos->first, pos->second);
    mini->show();
    // on_window_event hides this window when it loses the focus, so it has to be given the focus
    // first.
    mini->set_focus();
}

}  // namespace pf::shell
