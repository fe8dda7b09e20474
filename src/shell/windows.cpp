/*
 * Keeps the main and small windows in step with closing, focus changes, notification clicks and
 * second starts. The ways of bringing the main window forward all end in focus_main_window;
 * show_main_window hides the small one first. Windows are looked up by label at each call, and a
 * null result skips the step.
 */
#include "shell/windows.h"

#include "manifest/app_manifest.h"
#include "base/lifecycle_log.h"

namespace pf::shell {

void focus_main_window(platform::App& app, const std::string& launch_token) {
    auto* main = app.window(manifest::kMainLabel);
    if (!main) return;
    // The order matters: a hidden or minimised window has to be back on the screen before it can
    // take the focus.
    main->show();
    main->unminimize();
    if (launch_token.empty()) main->set_focus();
    else main->focus_for_launch(launch_token);
}

void show_main_window(platform::App& app, const std::string& launch_token) {
    if (auto* mini = app.window(manifest::kMiniLabel)) mini->hide();
    focus_main_window(app, launch_token);
}

void on_window_event(platform::App& app, const std::string& label, const platform::WindowEvent& event) {
    using Kind = platform::WindowEventKind;
    if (event.kind == Kind::CloseRequested && label == manifest::kMainLabel) {
        // Closing is prevented before anything else, so the window survives and can be brought
        // back later by its label.
        if (event.prevent_close) event.prevent_close();
        // Hidden, it would live on only in the tray; with no icon shown it is
        // minimised instead, so the window list still reaches it.
        if (auto* w = app.window(label)) {
            if (app.tray_shown()) w->hide();
            else w->minimize();
        }
        return;
    }
    if (event.kind == Kind::FocusChanged && !event.focused && label == manifest::kMiniLabel) {
        if (auto* w = app.window(label)) w->hide();
    }
}

void on_notification_clicked(platform::App& app, const std::string& activation_token) {
    show_main_window(app, activation_token);
}

void on_second_instance(platform::App& app, const std::string& launch_token) {
    lifecycle_log(kSecondStartLine);
    show_main_window(app, launch_token);
}

}  // namespace pf::shell
