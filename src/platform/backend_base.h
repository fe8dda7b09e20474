// What both backends do the same way, kept once: the page grants, running the
// shell's command handler, notifications, the window-label checks of the page's
// window operations and the main-thread checks of the App calls. A backend
// extends it with its own *_impl parts.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/main_thread.h"
#include "platform/page_calls.h"
#include "platform/platform.h"

namespace pf::platform::detail {

template <class Interface>
class BackendBase : public Interface, public PageHost {
public:
    explicit BackendBase(const AppConfig& config) : config_(config) {}

    // ---- App: set-up and main-thread calls
    void set_command_handler(CommandHandler handler) final {
        main_.check("App::set_command_handler");
        commands_ = std::move(handler);
    }
    void set_window_event_handler(std::function<void(const std::string&, const WindowEvent&)> handler) final {
        main_.check("App::set_window_event_handler");
        window_events_ = std::move(handler);
    }
    void set_notification_click_handler(std::function<void(const std::string&)> handler) final {
        main_.check("App::set_notification_click_handler");
        notification_clicks_ = std::move(handler);
    }
    Window* create_window(const WindowRecord& record) final {
        main_.check("App::create_window");
        if (record.label.empty() || window_impl(record.label)) return nullptr;
        return create_window_impl(record);
    }
    Window* window(const std::string& label) final {
        main_.check("App::window");
        return window_impl(label);
    }
    void set_tray(TraySetup setup) final {
        main_.check("App::set_tray");
        set_tray_impl(std::move(setup));
    }
    bool tray_shown() const final {
        main_.check("App::tray_shown");
        return tray_shown_impl();
    }
    std::vector<Monitor> monitors() const final {
        main_.check("App::monitors");
        return monitors_impl();
    }
    std::optional<Monitor> primary_monitor() const final {
        main_.check("App::primary_monitor");
        return primary_monitor_impl();
    }
    std::optional<std::pair<int, int>> pointer_position() const final {
        main_.check("App::pointer_position");
        return pointer_position_impl();
    }
    void set_default_icon(const std::vector<std::uint8_t>& rgba, int width, int height) final {
        main_.check("App::set_default_icon");
        set_default_icon_impl(rgba, width, height);
    }
    void notify(const std::string& title, const std::string& body) final {
        main_.check("App::notify");
        (void)notify_impl(title, body);
    }

    // ---- PageHost
    const Json& grants() const final { return config_.grants; }
    bool dispatch_command(const CommandCall& call, ReplyPtr reply) final {
        return run_command_handler(commands_, call, reply);
    }
    Outcome<void> show_notification(const std::string& title, const std::string& body) final {
        return notify_impl(title, body);
    }
    Outcome<void> start_dragging(const std::string& label, std::optional<std::pair<int, int>> from) final {
        Window* w = window_impl(label);
        return w ? start_dragging_impl(*w, from) : Outcome<void>::fail(kNoSuchWindow);
    }
    Outcome<void> toggle_maximize(const std::string& label) final {
        Window* w = window_impl(label);
        return w ? toggle_maximize_impl(*w) : Outcome<void>::fail(kNoSuchWindow);
    }

    // For a backend's windows: their calls come from the main thread too.
    void check_main(const char* call) const { main_.check(call); }

protected:
    // The live window of that exact label, else nullptr; no thread check.
    virtual Window* window_impl(const std::string& label) = 0;
    // A new window; the label is not empty and not taken.
    virtual Window* create_window_impl(const WindowRecord& record) = 0;
    virtual void set_tray_impl(TraySetup setup) = 0;
    virtual bool tray_shown_impl() const = 0;
    virtual std::vector<Monitor> monitors_impl() const = 0;
    virtual std::optional<Monitor> primary_monitor_impl() const = 0;
    virtual std::optional<std::pair<int, int>> pointer_position_impl() const = 0;
    virtual void set_default_icon_impl(const std::vector<std::uint8_t>& rgba, int width, int height) = 0;
    virtual Outcome<void> notify_impl(const std::string& title, const std::string& body) = 0;
    virtual Outcome<void> start_dragging_impl(Window& window, std::optional<std::pair<int, int>> from) = 0;
    virtual Outcome<void> toggle_maximize_impl(Window& window) = 0;

    void window_event(const std::string& label, const WindowEvent& event) {
        if (window_events_) window_events_(label, event);
    }
    // A notification of ours was clicked (main thread).
    void notification_clicked(const std::string& activation_token) {
        if (notification_clicks_) notification_clicks_(activation_token);
    }

    AppConfig config_;
    MainThread main_;

private:
    CommandHandler commands_;
    std::function<void(const std::string&, const WindowEvent&)> window_events_;
    std::function<void(const std::string&)> notification_clicks_;
};

}  // namespace pf::platform::detail
