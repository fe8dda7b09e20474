/*
 * Takes start-up from the manifest's window entries to a shell that can report events, check for
 * updates and answer its tray. create_windows has to come before on_setup, which measures the main
 * window. The hooks and the update state keep a bare pointer to the application, so it must
 * outlive them both.
 */
#include "shell/setup.h"

#include "base/lifecycle_log.h"
#include "shell/placement.h"
#include "shell/selftest.h"
#include "shell/tray.h"
#include "shell/update_commands.h"
#include "shell/windows.h"
#include "updates/prefs.h"
#include "vault/shell_hooks.h"

namespace pf::shell {

platform::WindowRecord to_window_record(const manifest::WindowSpec& entry, bool selftest) {
    platform::WindowRecord r;
    r.label = entry.label;
    r.url = (selftest && entry.label == manifest::kMainLabel) ? selftest_url(entry.url) : entry.url;
    r.title = entry.title;
    r.width = entry.width;
    r.height = entry.height;
    r.min_width = entry.min_width;
    r.min_height = entry.min_height;
    r.center = entry.center;
    r.visible = entry.visible;
    r.resizable = entry.resizable;
    r.decorations = entry.decorations;
    r.always_on_top = entry.always_on_top;
    r.skip_taskbar = entry.skip_taskbar;
    r.transparent = entry.transparent;
    r.focus = entry.focus;
    r.shadow = entry.shadow;
    return r;
}

void create_windows(Shell& shell) {
    const bool selftest = selftest_enabled();
    for (const auto& entry : shell.manifest->windows)
        if (entry.create) shell.app->create_window(to_window_record(entry, selftest));
}

void maximise_if_oversized(platform::App& app) {
    auto* main = app.window(manifest::kMainLabel);
    if (!main) return;
    std::optional<platform::Monitor> monitor = main->current_monitor();
    if (!monitor) monitor = app.primary_monitor();
    const platform::Rect outer = main->outer_rect();
    // A size of zero or less says nothing about fit, and would turn into a huge number in the
    // unsigned casts below.
    if (!monitor || outer.width <= 0 || outer.height <= 0) return;
    const auto& work = monitor->work_area;
    // A negative work size is clamped to 0 before its cast, so it cannot wrap round. A 1400 x 700
    // window on a 1366 x 728 work area is maximised: one side too large is enough.
    if (needs_maximise(std::uint32_t(outer.width), std::uint32_t(outer.height),
                       std::uint32_t(std::max(work.width, 0)), std::uint32_t(std::max(work.height, 0))))
        main->maximize();
}

void on_setup(Shell& shell) {
    platform::App& app = *shell.app;
    lifecycle_log("started");

    // What code without the application at hand reaches: events to the
    // pages and bringing the main window forward, always on the main thread.
    platform::App* a = &app;
    vault::set_shell_hooks({
        [a](const std::string& event, const nlohmann::json& payload) {
            // The event and payload are captured by value because the task may run after the
            // caller's references are gone.
            a->run_on_main([a, event, payload] { a->emit_all(event, payload); });
        },
        [a](const std::string& label, const std::string& event, const nlohmann::json& payload) {
            // The label is looked up inside the task, on the main thread; a null window there
            // drops the event.
            a->run_on_main([a, label, event, payload] {
                if (auto* w = a->window(label)) w->emit(event, payload);
            });
        },
        [a] { a->run_on_main([a] { focus_main_window(*a); }); },
    });
    // Assigned before start_update_loop below, so the loop's task never runs beside this write.
    shell.updates->emit = [a](const std::string& label, const std::string& event,
                              const nlohmann::ordered_json& payload) {
        a->run_on_main([a, label, event, payload] {
            if (auto* w = a->window(label)) w->emit(event, payload);
        });
    };

    // The self-test page address is given when the windows are made.
    maximise_if_oversized(app);
    // Loaded before the loop starts, so its first pass already works with the stored choices.
    updates::load_prefs(*shell.updates, updates::prefs_path(app.config_dir()));
    if (updates_configured(shell)) start_update_loop(shell);
    app.set_tray(make_tray_setup(shell));
}

}  // namespace pf::shell
