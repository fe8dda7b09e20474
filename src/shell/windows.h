// The app lives in the tray: closing the main window hides it (minimises it
// while no panel shows the tray icon), the small window hides when it loses
// the focus, and a second start brings the running copy's main window forward.
#pragma once
#include <string>

#include "platform/platform.h"

namespace pf::shell {

inline constexpr const char* kSecondStartLine = "started again while running: showed the window instead";

// Hides the small window, then shows, un-minimises and focuses the main one.
// Window operations that fail are dropped. With a launch token (a start the
// desktop shows launch feedback for) the focus comes with it.
void show_main_window(platform::App& app, const std::string& launch_token = "");

// Shows, un-minimises and focuses the main window, leaving the small one as
// it is (the browser returning from sign-in or adding a store).
void focus_main_window(platform::App& app, const std::string& launch_token = "");

void on_window_event(platform::App& app, const std::string& label, const platform::WindowEvent& event);

// A click on one of the app's notifications: the main window comes forward,
// with the notification server's activation token.
void on_notification_clicked(platform::App& app, const std::string& activation_token);

// The running copy's side of a second start, with its launch token ("" for none).
void on_second_instance(platform::App& app, const std::string& launch_token = "");

}  // namespace pf::shell
