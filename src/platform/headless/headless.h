// The headless backend for unit tests: the same App as the GTK one, with no
// display. It records what the shell asks of it and lets a test play the
// page, the user and the system:
//
//   auto app = pf::platform::headless::make_app(config);   // HeadlessApp
//   app->set_command_handler(...);
//   app->create_window({.label = "main", ...});
//   auto r = app->call("main", "open_main", {});            // a page's invoke
//   app->run_pending();                                      // main-thread work
//   r->wait();  EXPECT_TRUE(r->ok());
//   EXPECT_EQ(app->log(), (std::vector<std::string>{"mini.hide", "main.show", ...}));
//
// "Main thread" here is whichever thread calls run_pending() or run().
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace pf::platform::headless {

// The page's side of one call: what the shell answered.
class CallResult {
public:
    bool answered() const;
    bool ok() const;                       // answered with a value
    Json value() const;                    // the value (null unless ok)
    std::string error() const;             // the rejection text ("" unless rejected)
    bool abandoned() const;                // the page went away first
    // Blocks until answered or abandoned, at most `limit` (a safety net only).
    bool wait(std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

    // Used by the backend.
    void set(bool ok, Json value, std::string error);
    void set_abandoned();

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    bool answered_ = false, ok_ = false, abandoned_ = false;
    Json value_;
    std::string error_;
};
using CallResultPtr = std::shared_ptr<CallResult>;

struct RecordedEvent {
    std::string target;       // the receiving window's label
    std::string event;
    Json payload;
    std::string window_label; // as the page's listener sees it
};

struct RecordedNotification {
    std::string title;
    std::string body;
};

struct WindowState {
    WindowRecord record;
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool focused = false;
    bool destroyed = false;
    Rect rect;                // physical pixels
    double scale = 1.0;
    int reloads = 0;
    int drags = 0;            // start_dragging calls that went through
};

class HeadlessApp : public App {
public:
    // ---- what was asked (every window, tray, notification and exit step, in order):
    // "<label>.show", "<label>.hide", "<label>.minimize", "<label>.unminimize", "<label>.focus",
    // "<label>.focus launch=<token>",
    // "<label>.maximize", "<label>.unmaximize", "<label>.position <x> <y>", "<label>.reload",
    // "<label>.drag", "<label>.create", "<label>.destroy", "tray.set", "icon.set <w>x<h>", "notify",
    // "exit <code>" or "exit none" (the system asked, or the last window closed).
    virtual std::vector<std::string> log() const = 0;
    virtual void clear_log() = 0;
    virtual std::optional<WindowState> window_state(const std::string& label) const = 0;
    virtual std::vector<RecordedEvent> events() const = 0;            // every delivery to a page
    virtual std::vector<RecordedNotification> notifications() const = 0;
    virtual const TraySetup* tray() const = 0;                         // nullptr before set_tray
    virtual std::optional<int> exit_code() const = 0;                 // set once the loop is asked to end

    // ---- playing the page. own_page false: a page from another origin.
    virtual CallResultPtr call(const std::string& label, const std::string& command, const Json& args,
                               bool own_page = true) = 0;
    virtual CallResultPtr call_op(const std::string& label, const std::string& op, const Json& args,
                                  bool own_page = true) = 0;
    // The page reloads or navigates: unanswered calls are abandoned.
    virtual void page_reloaded(const std::string& label) = 0;

    // ---- playing the user and the system (each runs the handlers at once).
    // Returns whether the handler prevented the close; else the window is gone.
    virtual bool request_close(const std::string& label) = 0;
    virtual void set_focused(const std::string& label, bool focused) = 0;
    virtual void set_minimized(const std::string& label, bool minimized) = 0;
    virtual void set_window_rect(const std::string& label, Rect rect, double scale = 1.0) = 0;
    virtual void click_tray(const TrayEvent& event) = 0;
    virtual void choose_tray_menu(const std::string& id) = 0;
    // A panel starts or stops showing the icon (shown from set_tray on until
    // told otherwise): tray_shown() answers it and the tray's on_shown runs.
    virtual void set_tray_shown(bool shown) = 0;
    virtual void system_exit() = 0;                                  // like SIGTERM: exit without a code
    virtual void set_monitors(std::vector<Monitor> monitors, int primary = 0) = 0;
    virtual void set_pointer(std::optional<std::pair<int, int>> pointer) = 0;
    // config_dir()/data_dir() answers (nullopt: the system names none).
    virtual void set_folders(std::optional<std::string> config, std::optional<std::string> data) = 0;
    // What the next notification shows answers ("" = shown).
    virtual void set_notification_error(std::string error) = 0;
    // The user clicks a notification; the server gave this activation token.
    virtual void click_notification(const std::string& activation_token) = 0;

    // ---- the main thread: runs queued work (run_on_main, replies); returns how many ran.
    virtual size_t run_pending() = 0;
};

std::unique_ptr<HeadlessApp> make_app(const AppConfig& config);

// Records open_browser calls instead of starting a browser, while it lives.
class BrowserRecorder {
public:
    BrowserRecorder();
    ~BrowserRecorder();
    BrowserRecorder(const BrowserRecorder&) = delete;
    BrowserRecorder& operator=(const BrowserRecorder&) = delete;
    std::vector<std::string> opened() const;
    void fail_with(std::string error);   // later opens answer this text

private:
    struct State;
    std::shared_ptr<State> state_;
};

// The grants that cover every operation the bridge sends, for "main" and
// "mini" on the app's own pages (handy in tests).
Json grants_for_tests(const std::vector<std::string>& windows = {"main", "mini"});

}  // namespace pf::platform::headless
