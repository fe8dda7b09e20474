// The one interface between the shell and what the web-view framework and the
// operating system give it. Backends: gtk/ (GTK3 + WebKitGTK 4.1, libsecret,
// libnotify, xdg-open) and headless/ (records what is asked, for unit tests).
// Nothing outside src/platform/ includes GTK, GLib or WebKit headers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace pf::platform {

using Json = nlohmann::json;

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

enum class WindowEventKind { CloseRequested, FocusChanged, Moved, Resized, Destroyed };
struct WindowEvent {
    WindowEventKind kind;
    bool focused = false;           // FocusChanged
};

class Window {
public:
    virtual ~Window() = default;
    virtual const std::string& label() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool is_visible() const = 0;
    virtual void unminimize() = 0;
    virtual bool is_minimized() const = 0;
    virtual void set_focus() = 0;
    virtual void maximize() = 0;
    virtual Rect outer_rect() const = 0;                 // physical pixels
    virtual void set_position(int x, int y) = 0;         // physical pixels
    virtual std::optional<Monitor> current_monitor() const = 0;
    // Shell -> page event; payload is JSON-encoded, never spliced as raw text.
    virtual void emit(const std::string& event, const Json& payload) = 0;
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

enum class TrayClick { Left, Right, Double };
struct TrayEvent {
    TrayClick click;
    Rect icon;                      // physical pixels; empty when unknown
    std::optional<std::pair<int, int>> pointer;
};
struct TrayMenuItem {
    std::string id;
    std::string text;
};
struct TraySpec {
    std::string tooltip;
    std::vector<std::uint8_t> icon_rgba;   // width*height*4 bytes
    int icon_width = 0, icon_height = 0;
    std::vector<TrayMenuItem> menu;
    std::function<void(const TrayEvent&)> on_click;
    std::function<void(const std::string& item_id)> on_menu;
};

// ---- the application -----------------------------------------------------

struct AppConfig {
    std::string identifier;         // "io.dovrin.lumiskpevex": names folders and the single-instance lock
    std::string scheme = "pennyfold"; // custom scheme of the app's own origin
    std::string host = "app";
    std::string content_security_policy;  // the backend does not add it; the asset handler does
    Json grants;                    // page grants of platform operations, checked by the backend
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
    virtual void exit(int code) = 0;
    // Called on the main thread when the loop is asked to end (signal, exit()).
    virtual void set_exit_requested_handler(std::function<void(int code)> handler) = 0;
    // Queue work on the main thread; callable from any thread.
    virtual void run_on_main(std::function<void()> work) = 0;

    // Folders named after the identifier; nullopt when the system names none.
    virtual std::optional<std::string> config_dir() const = 0;
    virtual std::optional<std::string> data_dir() const = 0;

    // Broadcast a shell event to every window's page.
    virtual void emit_all(const std::string& event, const Json& payload) = 0;

    virtual void set_tray(TraySpec spec) = 0;
    virtual std::vector<Monitor> monitors() const = 0;
    virtual std::optional<Monitor> primary_monitor() const = 0;
    virtual std::optional<std::pair<int, int>> pointer_position() const = 0;  // physical pixels
    virtual void set_default_icon(const std::vector<std::uint8_t>& rgba, int width, int height) = 0;

    // Desktop notification; body shown as text, never markup.
    virtual void notify(const std::string& title, const std::string& body) = 0;
};

// Single-instance guard, taken before anything else is written. Returns
// nullopt when this is the first copy (the guard then calls on_second_start
// on the main thread whenever another start hands over); otherwise tells the
// running copy and returns true when the hand-over worked.
class InstanceGuard {
public:
    virtual ~InstanceGuard() = default;
    virtual bool is_primary() const = 0;
    virtual void set_on_second_start(std::function<void()> handler) = 0;  // main thread
};
std::unique_ptr<InstanceGuard> acquire_instance_guard(const std::string& identifier);

// Credential store (blocking; call from a worker thread).
struct CredentialError {
    std::string message;
};
struct CredentialStore {
    virtual ~CredentialStore() = default;
    // nullopt value + no error = no entry.
    virtual std::optional<std::string> read(const std::string& service, const std::string& user,
                                            std::string* error) = 0;
    virtual bool write(const std::string& service, const std::string& user,
                       const std::string& secret, std::string* error) = 0;
    virtual bool remove(const std::string& service, const std::string& user, std::string* error) = 0;
};
CredentialStore& credential_store();            // the system's (libsecret on Linux)
void set_credential_store_for_tests(CredentialStore* store);

// Start the system browser on an address, without waiting and without a shell.
// Returns an empty string on success, else the system's error text.
std::string open_browser(const std::string& url);

// Backends.
std::unique_ptr<App> make_gtk_app(const AppConfig& config, int& argc, char**& argv);
std::unique_ptr<App> make_headless_app(const AppConfig& config);

}  // namespace pf::platform
