#include "shell/tray.h"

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
    setup.menu = {{"open", "Open Pennyfold"}, {"quit", "Quit"}};
    platform::App* app = shell.app;
    setup.on_click = [app](const platform::TrayEvent& e) { on_tray_click(*app, e); };
    setup.on_menu = [app](const std::string& id) { on_tray_menu(*app, id); };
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
    if (!(scale > 0)) scale = 1.0;
    const platform::Rect outer = mini->outer_rect();
    double w = kMiniWidth, h = kMiniHeight;
    if (outer.width > 0 && outer.height > 0) {
        w = outer.width / scale;
        h = outer.height / scale;
    }
    std::vector<MonitorBox> monitors;
    for (const auto& m : app.monitors())
        monitors.push_back({double(m.area.x), double(m.area.y), double(m.area.width),
                            double(m.area.height), m.scale});
    std::optional<std::pair<double, double>> pointer;
    if (auto p = app.pointer_position()) pointer = std::make_pair(double(p->first), double(p->second));
    else if (event.pointer) pointer = std::make_pair(double(event.pointer->first), double(event.pointer->second));
    IconBox icon{double(event.icon.x), double(event.icon.y), double(event.icon.width),
                 double(event.icon.height)};
    // Desktops that give no icon rectangle (indicator trays): the pointer
    // stands in for the icon.
    if (event.icon.width <= 0 && event.icon.height <= 0 && pointer)
        icon = {pointer->first, pointer->second, 0, 0};
    if (auto pos = place_mini(monitors, icon, pointer, w, h)) mini->set_position(pos->first, pos->second);
    mini->show();
    mini->set_focus();
}

}  // namespace pf::shell
