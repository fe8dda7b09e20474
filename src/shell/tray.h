// The tray icon: a right click opens the menu ("Open Pennyfold", "Quit"); a
// left click brings the main window forward when it is shown, else shows or
// hides the small window beside the icon.
#pragma once
#include <string>

#include "platform/platform.h"
#include "shell/context.h"

namespace pf::shell {

inline constexpr const char* kTrayTooltip = "Pennyfold";
inline constexpr const char* kQuitLine = "quit chosen from the menu-bar menu";
inline constexpr const char* kNoTrayLine =
    "no tray icon is shown (no StatusNotifierItem host, no XEmbed tray): closing the main window minimises it";

platform::TraySetup make_tray_setup(Shell& shell);

void on_tray_menu(platform::App& app, const std::string& item_id);
void on_tray_click(platform::App& app, const platform::TrayEvent& event);

}  // namespace pf::shell
