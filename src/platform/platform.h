// The one interface between the shell and what the web-view framework and the
// operating system give it. Backends: gtk/ (GTK3 + WebKitGTK 4.1, libsecret,
// libnotify, xdg-open) and headless/ (records what is asked, for unit tests).
// Nothing outside src/platform/ includes GTK, GLib or WebKit headers.
//
// Threads: call everything on the main thread (inside run(), or before it),
// except App::run_on_main, App::exit, App::emit_all, Window::emit and Reply,
// which take any thread. Every handler the backend calls runs on the main
// thread; only the AssetHandler runs on worker threads.
//
// The page side is window.__PENNYFOLD__ (injected at document start into the
// app's own pages only): invoke(cmd, args) -> shell command (CommandHandler);
// event.listen/emit/emitTo, notification.*, window.startDragging and
// window.toggleMaximize -> platform operations (checked against the grants).
// A listener gets {event, payload, windowLabel}: windowLabel is the sending
// window's label for page events, the receiving window's for shell events.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// The one failure type every library answers with; a header of the standard
// library alone, so the layer below the others may use it too.
#include "base/outcome.h"

namespace pf::platform {

using Json = nlohmann::ordered_json;  // members keep the order they were written in

// ---- windows -------------------------------------------------------------

// One window as the manifest describes it. Sizes are logical pixels.
struct WindowRecord {
    std::string label;              // "main", "mini"
    std::string url;                // relative to the app origin, e.g. "index.html?mini=1"
    std::string title;
    double width = 800, height = 600;
    std::optional<double> min_width, min_height;
    bool center = false;
    bool visible = true;
    bool resizable = true;
    bool decorations = true;
    bool always_on_top = false;
    bool skip_taskbar = false;
    bool transparent = false;
    bool focus = true;
    bool shadow = true;
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct Monitor {
    std::string name;
    Rect area;                      // physical pixels
    Rect work_area;                 // physical pixels
    double scale = 1.0;
};

// Destroyed follows a close that was not prevented; window(label) is then
// nullptr. When the last window is gone the loop is asked to end without a
// code (see set_exit_requested_handler).
enum class WindowEventKind { CloseRequested, FocusChanged, Moved, Resized, Destroyed };
struct WindowEvent {
    WindowEventKind kind;
    bool focused = false;           // FocusChanged
    // CloseRequested only, and only during the handler's call: calling it
    // keeps the window (not destroyed, still shown); the handler may then
    // hide it. Without the call the window closes.
    std::function<void()> prevent_close;
};

class Window {
public:
    virtual ~Window() = default;
    virtual const std::string& label() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool is_visible() const = 0;
    // Iconifies the window: it stays in the taskbar, dock or window list.
    virtual void minimize() = 0;
    virtual void unminimize() = 0;
    virtual bool is_minimized() const = 0;
    virtual void set_focus() = 0;
    // set_focus for a start the desktop shows launch feedback for, with that
    // start's token (its startup id or activation token): the desktop lets
    // the window come forward, and the feedback ends.
    virtual void focus_for_launch(const std::string& launch_token) = 0;
    virtual void maximize() = 0;
    virtual bool is_focused() const = 0;
    virtual bool is_maximized() const = 0;
    virtual double scale_factor() const = 0;             // physical pixels per logical pixel
    virtual Rect outer_rect() const = 0;                 // physical pixels, frame included
    virtual void set_position(int x, int y) = 0;         // physical pixels
    virtual std::optional<Monitor> current_monitor() const = 0;
    // Shell -> page event; payload is JSON-encoded, never spliced as raw text.
    // Lost when the page has no listener for it yet.
    virtual void emit(const std::string& event, const Json& payload) = 0;
    // Reloads the page; its unanswered calls are abandoned (Reply::on_abandon).
    virtual void reload() = 0;
};

// ---- page -> shell commands ---------------------------------------------

// A command's one-shot answer. Thread-safe: may be completed from any thread;
// the backend marshals the reply to the page's thread. Destroying an
// unanswered Reply leaves the page's Promise pending (restart_app relies on that).
class Reply {
public:
    virtual ~Reply() = default;
    virtual void resolve(const Json& value) = 0;
    virtual void reject(const std::string& text) = 0;   // rejected with a JSON string
    // Runs handler (on any thread) when the calling page goes away before an
    // answer: reload, navigation, its window's web process ending. At once
    // when that has already happened.
    virtual void on_abandon(std::function<void()> handler) = 0;
};
using ReplyPtr = std::shared_ptr<Reply>;

struct CommandCall {
    std::string name;
    Json args;                      // always an object
    std::string window_label;       // which window's page called
};

// Return true when handled (answered now or later); false gives the
// framework's not-found rejection naming the command.
using CommandHandler = std::function<bool(const CommandCall&, ReplyPtr)>;

// ---- asset server --------------------------------------------------------

struct AssetRequest {
    std::string uri;                // the whole address, e.g. "pennyfold://app/index.html?mini=1"
    std::string path;               // the path part as the web view gives it (still percent-encoded)
    std::string window_label;
};
struct AssetResponse {
    int status = 200;
    std::string content_type;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};
// Called off the main thread; must be thread-safe.
using AssetHandler = std::function<AssetResponse(const AssetRequest&)>;

// ---- tray ----------------------------------------------------------------

// Left: the left button released over the icon (a plain click); Right: the
// right button pressed (the menu opens by itself); Double: a left double click.
enum class TrayClick { Left, Right, Double };
struct TrayEvent {
    TrayClick click;
    Rect icon;                      // physical pixels; empty when unknown
    std::optional<std::pair<int, int>> pointer;  // physical pixels
    // The click point a StatusNotifierItem panel names, as it sent it:
    // logical pixels from most panels on a scaled screen, physical from
    // some, (0, 0) from panels that do not know it.
    std::optional<std::pair<int, int>> panel_point = std::nullopt;
};
struct TrayMenuItem {
    std::string id;
    std::string text;
};
struct TraySetup {
    std::string tooltip;
    std::vector<std::uint8_t> icon_rgba;   // width*height*4 bytes
    int icon_width = 0, icon_height = 0;
    std::string icon_name;                 // the icon theme's name, told to panels where the theme has it
    std::vector<TrayMenuItem> menu;
    std::function<void(const TrayEvent&)> on_click;
    std::function<void(const std::string& item_id)> on_menu;
    // Whether a panel really shows the icon: a StatusNotifierItem host took
    // it, or an XEmbed tray embedded it. Called once the answer is known and
    // again whenever it changes (a panel starting later, an extension
    // switched off); see App::tray_shown.
    std::function<void(bool shown)> on_shown;
};

// ---- the application -----------------------------------------------------

// ---- page grants ---------------------------------------------------------
//
// Every call a page makes of a platform operation (not a shell command) is
// checked against AppConfig::grants:
//
//   {
//     "ops": {                                  // operation name -> entries
//       "event:listen": [ {"windows": ["main", "mini"], "webviews": [], "origin": "app"} ],
//       ...
//     },
//     "denied": { "op name": [ entries ] }      // optional; a match refuses
//   }
//
// An entry covers a call when the calling window's label (or its web view's
// label, which is the same here) is one of "windows"/"webviews" (plain
// labels, compared exactly) and the calling page's origin matches "origin":
// "app" for the app's own pages (pennyfold://app/), or {"remote": ["https://host/*", ...]}
// (a trailing "*" matches any rest). Other members are ignored. Shell commands
// (invoke) are not looked up: they pass for the app's own pages in the app's
// own windows and are refused everywhere else.
//
// Operation names the bridge sends (component ":" operation); any other name
// in "ops" is checked the same way and, when granted, answered "<op> is not
// supported"; a name neither implemented nor in "ops" gets "unknown operation <op>".
// A refusal is "<op> not allowed: ...". A shell command the handler does not
// take is "command <name> not found".
inline constexpr const char* kOpEventListen = "event:listen";
inline constexpr const char* kOpEventUnlisten = "event:unlisten";
inline constexpr const char* kOpEventEmit = "event:emit";
inline constexpr const char* kOpEventEmitTo = "event:emit_to";
inline constexpr const char* kOpNotificationIsPermissionGranted = "notification:is_permission_granted";
inline constexpr const char* kOpNotificationRequestPermission = "notification:request_permission";
inline constexpr const char* kOpNotificationNotify = "notification:notify";
inline constexpr const char* kOpWindowStartDragging = "window:start_dragging";
// The maximise toggle of the drag handling (a double press on a drag area).
inline constexpr const char* kOpWindowInternalToggleMaximize = "window:internal_toggle_maximize";
// The general toggle (window.toggleMaximize() from page code).
inline constexpr const char* kOpWindowToggleMaximize = "window:toggle_maximize";

// The attribute (empty value) that marks a drag area in the page: a left
// press on the marked element itself moves the window, a double press
// toggles maximise. Presses on children that are not marked, and on
// controls (button, input, select, textarea, a, label), never move it.
inline constexpr const char* kDragAreaAttribute = "data-pennyfold-drag-region";

struct AppConfig {
    std::string identifier;         // "io.dovrin.lumiskpevex": names folders and the single-instance lock
    std::string name = "Pennyfold"; // the application's name as notifications and the desktop show it
    std::string desktop_entry;      // the .desktop entry's name without ".desktop" ("pennyfold")
    std::string icon_name;          // the icon theme's name of the app's icon ("pennyfold")
    std::string scheme = "pennyfold"; // custom scheme of the app's own origin
    std::string host = "app";
    std::string content_security_policy;  // the backend does not add it; the asset handler does
    Json grants;                    // page grants of platform operations (shape above)
    // Lifecycle lines of the backend's own (the renderer path, a page that
    // cannot draw, a web process replaced); any thread.
    std::function<void(const std::string&)> log;
};

class App {
public:
    virtual ~App() = default;

    // Set-up, before run().
    virtual void set_asset_handler(AssetHandler handler) = 0;
    virtual void set_command_handler(CommandHandler handler) = 0;
    virtual void set_window_event_handler(
        std::function<void(const std::string& label, const WindowEvent&)> handler) = 0;
    virtual Window* create_window(const WindowRecord& record) = 0;
    virtual Window* window(const std::string& label) = 0;   // exact label, else nullptr

    // Main loop. on_ready runs on the main thread once the loop is ready;
    // run() returns the exit code given to exit().
    virtual int run(std::function<void()> on_ready) = 0;
    // Ends the loop with this code. Callable from any thread.
    virtual void exit(int code) = 0;
    // Called on the main thread when the loop is asked to end: with the code
    // given to exit(), or nullopt when the system asked (SIGTERM, SIGINT),
    // which ends the loop with code 0. The exit is never prevented.
    virtual void set_exit_requested_handler(std::function<void(std::optional<int> code)> handler) = 0;
    // Queue work on the main thread; callable from any thread.
    virtual void run_on_main(std::function<void()> work) = 0;

    // Folders named after the identifier; nullopt when the system names none.
    // The web views' own data (localStorage, shared by all windows) lives in
    // <XDG data dir>/<identifier>/webview.
    virtual std::optional<std::string> config_dir() const = 0;
    virtual std::optional<std::string> data_dir() const = 0;

    // Broadcast a shell event to every window's page.
    virtual void emit_all(const std::string& event, const Json& payload) = 0;

    virtual void set_tray(TraySetup setup) = 0;
    // Whether a panel shows the tray icon now; false before set_tray and
    // while that is not known yet.
    virtual bool tray_shown() const = 0;
    virtual std::vector<Monitor> monitors() const = 0;
    virtual std::optional<Monitor> primary_monitor() const = 0;
    virtual std::optional<std::pair<int, int>> pointer_position() const = 0;  // physical pixels
    virtual void set_default_icon(const std::vector<std::uint8_t>& rgba, int width, int height) = 0;

    // Desktop notification; body shown as text, never markup. One per title
    // is on screen: a new one with the title of one still shown replaces it.
    virtual void notify(const std::string& title, const std::string& body) = 0;
    // Called on the main thread when the user clicks one of the app's
    // notifications, with the notification server's activation token ("" for
    // none) for bringing a window forward with.
    virtual void set_notification_click_handler(std::function<void(const std::string& activation_token)> handler) = 0;
};

// Single-instance guard, taken before anything else is written. Returns
// nullopt when this is the first copy (the guard then calls on_second_start
// on the main thread whenever another start hands over); otherwise tells the
// running copy and returns true when the hand-over worked. A second start
// passes on its launcher's token (DESKTOP_STARTUP_ID on X11, else
// XDG_ACTIVATION_TOKEN), for the running copy to show its window with; a
// copy that sends none (older ones) is shown with "".
//
// The lock is a file lock plus a Unix socket in $XDG_RUNTIME_DIR (else in a
// private folder /tmp/<identifier>-<uid>); no session bus is needed. Only a
// peer of the same user is listened to. A hand-over that arrives before an
// App exists (or before the handler is set) is delivered once both are there.
class InstanceGuard {
public:
    virtual ~InstanceGuard() = default;
    virtual bool is_primary() const = 0;
    // Second copy only: whether the running copy acknowledged the hand-over.
    virtual bool handed_over() const = 0;
    // main thread; the handler gets the start's launch token, "" for none
    virtual void set_on_second_start(std::function<void(const std::string& launch_token)> handler) = 0;
};
std::unique_ptr<InstanceGuard> acquire_instance_guard(const std::string& identifier);
// Right before the first copy starts itself again in place (exec): its lock
// stays held into the new image, which takes it over in acquire_instance_guard,
// so a start in between hands over to the new image instead of running as a
// second copy. `false` undoes it when the exec failed.
void keep_instance_lock_across_exec(bool keep);
// Same, with the lock folder given (tests).
std::unique_ptr<InstanceGuard> acquire_instance_guard_in(const std::string& folder, const std::string& identifier,
                                                         const std::string& launch_token = "");

// Credential store (blocking; call from a worker thread).
struct CredentialStore {
    virtual ~CredentialStore() = default;
    // No value and no failure: there is no entry.
    virtual Outcome<std::optional<std::string>> read(const std::string& service, const std::string& user) = 0;
    virtual Outcome<void> write(const std::string& service, const std::string& user, const std::string& secret) = 0;
    // Removing an entry that is not there succeeds.
    virtual Outcome<void> remove(const std::string& service, const std::string& user) = 0;
};
// The system's (libsecret: schema "io.pennyfold.Credential", attributes
// "service" and "user"); or the one given to set_credential_store_for_tests
// (nullptr restores the system's). The system's ends each call within its
// limit, whatever its prompt does: a call that never calls back is abandoned
// and the next call asks the store afresh. Errors are "locked" when the store
// says the keyring is locked (an unlock prompt dismissed, refused or left
// unanswered), "not answering" when it did not answer or left the bus, else
// the store's own text (keychain_words.h).
CredentialStore& credential_store();
void set_credential_store_for_tests(CredentialStore* store);
// Tests: a shorter limit for each of the system store's calls (0 restores).
void set_store_limit_for_tests(unsigned limit_ms);

// Start the system browser on an address, without waiting and without a shell.
// Fails with the system's error text.
Outcome<void> open_browser(const std::string& url);
// Tests: replaces what open_browser runs (nullptr restores the system's).
void set_browser_opener_for_tests(std::function<Outcome<void>(const std::string& url)> opener);

// Backends. make_gtk_app returns nullptr when no display can be opened; make
// one App per process. The headless one is described in headless/headless.h.
std::unique_ptr<App> make_gtk_app(const AppConfig& config, int& argc, char**& argv);
std::unique_ptr<App> make_headless_app(const AppConfig& config);

}  // namespace pf::platform
