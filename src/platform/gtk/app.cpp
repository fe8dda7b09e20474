// The GTK3 + WebKitGTK 4.1 backend's app: windows (window.h) with one web
// view each, all sharing one web context whose website data lives under the
// XDG data folder; the app's own pages come from the custom scheme, answered
// off the main thread; pages talk to the shell through one script message
// handler with replies (page_reply.h).
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cerrno>
#include <csignal>
#include <mutex>

#include "platform/backend_base.h"
#include "platform/gtk/main_queue.h"
#include "platform/gtk/notifications.h"
#include "platform/gtk/owned.h"
#include "platform/gtk/page_recovery.h"
#include "platform/gtk/render_path.h"
#include "platform/gtk/raster_threads.h"
#include "platform/gtk/shader_compiles.h"
#include "platform/gtk/tray_chooser.h"
#include "platform/gtk/window.h"
#include "platform/gtk/workers.h"
#include "platform/main_dispatch.h"
#include "platform/page_calls.h"
#include "platform/text.h"
#include "platform/web_process_watchdog.h"

namespace pf::platform {
namespace {

using detail::Caller;
using gtk::adopt;
using gtk::GtkWin;
using gtk::MainQueue;
using gtk::Ref;
using gtk::Workers;

// How often the engine weighs a web process's memory (its default is 30 s).
constexpr double kMemoryCheckSeconds = 120;

// Windows, tray and icon are handled on the main thread; other threads reach it through queue_.
// Scheme requests go from WebKit's callback to workers_ and come back as posted work to be
// answered. A window moves from windows_ to graveyard_ when it closes and is freed with the app.
class GtkApp final : public detail::BackendBase<App>, public gtk::WindowHost {
public:
    GtkApp(const AppConfig& config, gtk::RenderChoice render, std::vector<std::string> argv)
        : BackendBase(config), render_(std::move(render)), argv_(std::move(argv)) {
        // The poster holds the queue itself, not the app, so a late call meets a closed queue
        // rather than a destroyed object. The this argument is the key the destructor unregisters
        // with.
        detail::register_main_poster(this, [q = queue_](std::function<void()> w) { q->post(std::move(w)); });
        origin_ = config_.scheme + "://" + config_.host + "/";
        build_context();
    }

    // The order is deliberate: the poster goes first so no new work arrives through it, the
    // windows go before the context they were built with, and closing the queue turns posted
    // closures that still hold this into no-ops.
    ~GtkApp() override {
        detail::unregister_main_poster(this);
        tray_.reset();
        // reset() empties the slot before it deletes the window, so a lookup made during the
        // deletion finds null there, which the loops over windows_ skip.
        for (auto& w : windows_) w.reset();
        graveyard_.clear();
        workers_.reset();
        queue_->close();
        context_.reset();
        notifications_.reset();
        default_icon_.reset();
    }

    // ---- App
    void set_asset_handler(AssetHandler handler) override {
        // There is no main-thread check on this call, so the lock covers the swap against the read
        // in on_scheme_request. Requests under way keep the handler they copied, and the old one
        // is freed after the last of them.
        std::lock_guard lock(handler_mutex_);
        assets_ = std::make_shared<AssetHandler>(std::move(handler));
    }
    Window* create_window_impl(const WindowRecord& record) override {
        // The graveyard is emptied only in the destructor, so both lists are empty only before the
        // first window and the line is logged once.
        if (windows_.empty() && graveyard_.empty()) log(gtk::render_path_line(render_));
        auto w = std::make_unique<GtkWin>(*this, record, main_);
        GtkWin* raw = w.get();
        // Listed before build(), so a lookup made while the window is being built can already
        // reach it. raw stays good when the vector grows, since only the unique_ptr moves.
        windows_.push_back(std::move(w));
        raw->build(context_.get());
        return raw;
    }
    // A window that is no longer alive is passed over, which frees its label: create_window
    // refuses a label only when this finds a window.
    Window* window_impl(const std::string& label) override {
        for (auto& w : windows_)
            if (w && w->label() == label && w->alive()) return w.get();
        return nullptr;
    }

    int run(std::function<void()> on_ready) override {
        guint term = g_unix_signal_add(SIGTERM, on_signal, this);
        guint intr = g_unix_signal_add(SIGINT, on_signal, this);
        // Posted rather than called, so on_ready runs inside the loop, where it may open windows
        // or ask for an exit like any later work.
        queue_->post([on_ready = std::move(on_ready)] {
            if (on_ready) on_ready();
        });
        running_ = true;
        // A quit asked for before this point had no loop to end, so quit_ is checked here;
        // entering gtk_main() then would wait for a quit that request_exit no longer sends.
        if (!quit_) gtk_main();
        running_ = false;
        // The sources carry this as their data, so they go before run() returns. Their ids are
        // still valid because on_signal keeps its source installed.
        g_source_remove(term);
        g_source_remove(intr);
        return exit_code_;
    }
    void exit(int code) override {
        // Going through the queue makes this callable from any thread and puts the exit behind
        // work posted earlier.
        queue_->post([this, code] { request_exit(code); });
    }
    void set_exit_requested_handler(std::function<void(std::optional<int>)> handler) override {
        exit_requested_ = std::move(handler);
    }
    void run_on_main(std::function<void()> work) override { queue_->post(std::move(work)); }

    std::optional<std::string> config_dir() const override { return folder(g_get_user_config_dir()); }
    std::optional<std::string> data_dir() const override { return folder(g_get_user_data_dir()); }

    void emit_all(const std::string& event, const Json& payload) override {
        // The closure owns copies of the event and payload, and windows_ is read only when it
        // runs: a window opened in the meantime gets the event, one closed in the meantime does
        // not. Each window is given its own label as the source.
        on_main([this, event, payload] {
            for (auto& w : windows_)
                if (w && w->alive()) w->deliver(event, payload, w->label());
        });
    }

    void set_tray_impl(TraySetup setup) override {
        // The old tray is taken down first; the assignment alone would build the new one while the
        // old one still stood.
        tray_.reset();
        tray_ = std::make_unique<gtk::TrayChooser>(std::move(setup), default_icon_.get());
    }
    bool tray_shown_impl() const override { return tray_ && tray_->shown(); }
    std::vector<Monitor> monitors_impl() const override {
        std::vector<Monitor> out;
        GdkDisplay* display = gdk_display_get_default();
        if (!display) return out;
        for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i)
            out.push_back(gtk::describe(gdk_display_get_monitor(display, i)));
        return out;
    }
    std::optional<Monitor> primary_monitor_impl() const override {
        GdkDisplay* display = gdk_display_get_default();
        if (!display) return std::nullopt;
        GdkMonitor* m = gdk_display_get_primary_monitor(display);
        // GDK may name no primary monitor, so the first one stands in; nullopt is left for a
        // display with no monitors at all.
        if (!m && gdk_display_get_n_monitors(display) > 0) m = gdk_display_get_monitor(display, 0);
        if (!m) return std::nullopt;
        return gtk::describe(m);
    }
    std::optional<std::pair<int, int>> pointer_position_impl() const override {
        GdkDisplay* display = gdk_display_get_default();
        if (!display) return std::nullopt;
        GdkSeat* seat = gdk_display_get_default_seat(display);
        GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
        if (!pointer) return std::nullopt;
        int x = 0, y = 0;
        gdk_device_get_position(pointer, nullptr, &x, &y);
        GdkMonitor* m = gdk_display_get_monitor_at_point(display, x, y);
        // GDK reports logical units, and the result is scaled by the monitor under the pointer:
        // (400, 300) on a monitor of scale 2 becomes (800, 600). With no monitor there the scale
        // is 1.
        int s = m ? gdk_monitor_get_scale_factor(m) : 1;
        return std::make_pair(x * s, y * s);
    }
    void set_default_icon_impl(const std::vector<std::uint8_t>& rgba, int width, int height) override {
        Ref<GdkPixbuf> pixbuf = gtk::pixbuf_from_rgba(rgba, width, height);
        // Pixels that give no pixbuf leave the earlier default icon in place.
        if (!pixbuf) return;
        default_icon_ = std::move(pixbuf);
        gtk_window_set_default_icon(default_icon_.get());
    }

    // ---- PageHost
    void deliver_event(const std::optional<std::string>& target, const std::string& event, const Json& payload,
                       const std::string& source_label) override {
        // Runs at once, unlike emit_all, which posts. Without a target each live window gets the
        // event, and source_label names the sender rather than the receiver.
        for (auto& w : windows_)
            if (w && w->alive() && (!target || w->label() == *target)) w->deliver(event, payload, source_label);
    }
    Outcome<void> notify_impl(const std::string& title, const std::string& body) override {
        return notifications_->show(title, body, default_icon_.get());
    }
    Outcome<void> start_dragging_impl(Window& w, std::optional<std::pair<int, int>> from) override {
        // The cast holds because the base passes on what window_impl returned, and that is a
        // GtkWin.
        static_cast<GtkWin&>(w).start_dragging(from);
        return Outcome<void>::ok();
    }
    Outcome<void> toggle_maximize_impl(Window& w) override {
        static_cast<GtkWin&>(w).toggle_maximize();
        return Outcome<void>::ok();
    }

    // ---- WindowHost
    const std::string& origin() const override { return origin_; }
    const std::shared_ptr<MainQueue>& queue() const override { return queue_; }
    void window_event(const std::string& label, const WindowEvent& event) override {
        BackendBase::window_event(label, event);
    }
    // The window is parked, not deleted, because its own code may still be on the call stack; it
    // stays a valid object until the destructor. Moving it out leaves a null slot, and the erase
    // waits until the loop is over because it would invalidate the iteration.
    void window_gone(GtkWin* gone) override {
        for (auto& w : windows_)
            if (w.get() == gone) graveyard_.push_back(std::move(w));
        std::erase(windows_, nullptr);
        // The last window closed: the app ends, as the system would end it.
        if (windows_.empty()) request_exit(std::nullopt);
    }
    void page_message(const Caller& caller, const Json& message, ReplyPtr reply) override {
        detail::handle_page_message(*this, caller, message, std::move(reply));
    }
    // Closed windows have left windows_, so their views give an empty label, as does a view that
    // belongs to no window here.
    std::string label_of(WebKitWebView* view) const {
        for (auto& w : windows_)
            if (w && w->view() == view) return w->label();
        return "";
    }
    // Events are posted even from the main thread, so they keep their order
    // with the replies and events posted before them.
    void on_main(std::function<void()> work) override { queue_->post(std::move(work)); }

    // ---- when a page cannot draw (main thread)
    void web_process_ended(GtkWin& w, const char* how) override {
        std::string what = "the " + w.label() + " page's web process " + how;
        // One recovery_ serves all windows, so the reload count in the log is the app's, not this
        // page's. Whether another renderer path is left goes in with the time, as it decides if
        // SwitchPath can be an answer.
        switch (recovery_.web_process_ended(gtk::PageRecovery::Clock::now(), render_.can_switch())) {
        case gtk::Recovery::SwitchPath: return switch_path(what);
        case gtk::Recovery::Reload:
            log(what + "; loading the page again (" + std::to_string(recovery_.reloads()) + " of " +
                std::to_string(gtk::PageRecovery::kReloadsInARow) + " in a row)");
            w.reload();
            return;
        case gtk::Recovery::GiveUp: log(what + " again; not loading it any more"); return;
        }
    }
    void page_cannot_draw(GtkWin& w, const std::string& reason) override {
        // Cut before the UTF-8 step, since the cut at 300 bytes may fall inside a multi-byte
        // character.
        std::string what = "the " + w.label() + " page cannot draw: " + detail::valid_utf8(reason.substr(0, 300));
        if (recovery_.cannot_draw(render_.can_switch()) == gtk::Recovery::SwitchPath) switch_path(what);
        else log(what);
    }

private:
    void log(const std::string& line) const {
        if (config_.log) config_.log(line);
    }
    // A successful restart does not come back, so the second log line is for a failed one, and
    // errno must be read before anything else can change it. The app then carries on as it was.
    void switch_path(const std::string& what) {
        log(what + "; starting again on the other renderer path");
        gtk::restart_on_other_path(render_, argv_);
        log("cannot start again: " + std::string(g_strerror(errno)));
    }

    // Joins base and identifier, so "/base" and "my.app" give "/base/my.app". Nothing is created
    // on disk, and an empty identifier gives nullopt rather than the shared base folder itself.
    std::optional<std::string> folder(const char* base) const {
        if (!base || !*base || config_.identifier.empty()) return std::nullopt;
        return std::string(base) + "/" + config_.identifier;
    }

    void build_context() {
        // Unlike folder(), this needs a name in any case, since the web data has to live
        // somewhere, so an empty identifier gets a fixed one.
        std::string id = config_.identifier.empty() ? std::string("pennyfold") : config_.identifier;
        std::string data = std::string(g_get_user_data_dir()) + "/" + id + "/webview";
        std::string cache = std::string(g_get_user_cache_dir()) + "/" + id + "/webview";
        Ref<WebKitWebsiteDataManager> manager = adopt(webkit_website_data_manager_new(
            "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
        // The engine weighs each web process's memory by reading all of its
        // /proc/self/smaps, a tenth of a second in a page that holds a shop:
        // every 30 s by default, a sixth of what a page hidden in the tray cost.
        // Every few minutes is soon enough for a tray app to give memory back.
        WebKitMemoryPressureSettings* pressure = webkit_memory_pressure_settings_new();
        webkit_memory_pressure_settings_set_poll_interval(pressure, kMemoryCheckSeconds);
        // Both properties can be set only at construction, hence g_object_new and the poll
        // interval set beforehand. The context keeps its own copy of the settings and its own
        // reference to the manager, so ours are released right after.
        context_ = adopt(WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager.get(),
                                                         "memory-pressure-settings", pressure, nullptr)));
        webkit_memory_pressure_settings_free(pressure);
        manager.reset();
        webkit_web_context_register_uri_scheme(context_.get(), config_.scheme.c_str(), on_scheme_request, this,
                                               nullptr);
        WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_.get());
        // Marking the scheme secure keeps the engine from treating its content as insecure, and
        // marking it CORS-enabled lets cross-origin requests to it be judged by the CORS rules.
        webkit_security_manager_register_uri_scheme_as_secure(security, config_.scheme.c_str());
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, config_.scheme.c_str());
    }

    // Collects on the calling thread what the worker will need, such as the window label and the
    // handler, so the worker never touches the app object or its windows.
    static void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
        auto* self = static_cast<GtkApp*>(data);
        AssetRequest asset;
        asset.uri = webkit_uri_scheme_request_get_uri(request);
        const char* path = webkit_uri_scheme_request_get_path(request);
        asset.path = path ? path : "/";
        asset.window_label = self->label_of(webkit_uri_scheme_request_get_web_view(request));
        std::shared_ptr<AssetHandler> handler;
        {
            // Held just long enough to copy the pointer; the handler itself runs later without the
            // lock, so a slow one does not block set_asset_handler.
            std::lock_guard lock(self->handler_mutex_);
            handler = self->assets_;
        }
        bool own = asset.uri.rfind(self->origin_, 0) == 0;
        // Held until the answer is sent on the main thread; a request the
        // closed queue drops is released unanswered, with the dropped work.
        // The worker hands its hold on to the posted work, so the last
        // release is always on the main thread.
        auto held = std::make_shared<Ref<WebKitURISchemeRequest>>(gtk::share(request));
        auto queue = self->queue_;
        self->workers_->submit([held, asset, handler, own, queue]() mutable {
            AssetResponse response;
            // Another host under the same scheme is answered like a missing handler, with 404, and
            // the handler is not asked.
            if (!own || !handler || !*handler) {
                response = {404, "text/plain", {}, "not found"};
            } else {
                // An exception must not escape into the worker thread, and the page still needs an
                // answer, so it becomes a 500 with the exception's text as the body.
                try {
                    response = (*handler)(asset);
                } catch (const std::exception& e) {
                    response = {500, "text/plain", {}, e.what()};
                }
            }
            queue->post([held = std::move(held), response = std::move(response)] {
                finish_request(held->get(), response);
            });
        });
    }

    static void finish_request(WebKitURISchemeRequest* request, const AssetResponse& r) {
        // g_bytes_new copies the body, so the stream can still be read after the posted closure
        // and its response are gone.
        gtk::OwnedBytes bytes(g_bytes_new(r.body.data(), r.body.size()));
        Ref<GInputStream> stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
        Ref<WebKitURISchemeResponse> response =
            adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(r.body.size())));
        webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(r.status), nullptr);
        const char* type = r.content_type.empty() ? "application/octet-stream" : r.content_type.c_str();
        webkit_uri_scheme_response_set_content_type(response.get(), type);
        SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
        // Appending keeps repeated names as separate headers. A Content-Type among them gives way
        // to the replace below, so the header and the loader's type agree.
        for (const auto& [name, value] : r.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
        // The type above is the loader's alone: fetch() and its blobs read
        // the header, and without it see no type at all.
        soup_message_headers_replace(headers, "Content-Type", type);
        // The response takes ownership of the headers, so they are not freed here.
        webkit_uri_scheme_response_set_http_headers(response.get(), headers);
        webkit_uri_scheme_request_finish_with_response(request, response.get());
    }

    // GLib calls this from the main loop, not inside the signal itself, so request_exit may do
    // ordinary work. A repeated signal finds quit_ set and changes nothing.
    static gboolean on_signal(gpointer data) {
        static_cast<GtkApp*>(data)->request_exit(std::nullopt);
        return G_SOURCE_CONTINUE;
    }

    // The first request wins: when the last window closes and exit(3) follows, the code stays 0.
    // quit_ is set before the handler runs, so a request made from inside it returns at once. The
    // handler sees nullopt for a closed window or a signal, which tells them from exit(0).
    void request_exit(std::optional<int> code) {
        if (quit_) return;
        quit_ = true;
        exit_code_ = code.value_or(0);
        if (exit_requested_) exit_requested_(code);
        if (running_) gtk_main_quit();
    }

    std::string origin_;
    gtk::RenderChoice render_;
    std::vector<std::string> argv_;
    gtk::PageRecovery recovery_{gtk::PageRecovery::Clock::now()};
    // Shared because workers and the main poster keep it beyond a single call, possibly beyond the
    // app.
    std::shared_ptr<MainQueue> queue_ = std::make_shared<MainQueue>();
    std::unique_ptr<Workers> workers_ = std::make_unique<Workers>(4);
    Ref<WebKitWebContext> context_;
    // Guards assets_ alone.
    std::mutex handler_mutex_;
    std::shared_ptr<AssetHandler> assets_;
    std::function<void(std::optional<int>)> exit_requested_;
    std::vector<std::unique_ptr<GtkWin>> windows_;
    std::vector<std::unique_ptr<GtkWin>> graveyard_;
    std::unique_ptr<gtk::TrayChooser> tray_;
    // The initialiser reads config_, which is ready because the base class is constructed first.
    // The callback holds this, so the object is reset in the destructor.
    std::unique_ptr<gtk::Notifications> notifications_ = std::make_unique<gtk::Notifications>(gtk::NotificationSetup{
        config_.name, config_.desktop_entry, config_.icon_name,
        [this](const std::string& token) { notification_clicked(token); }});
    Ref<GdkPixbuf> default_icon_;
    bool running_ = false;
    bool quit_ = false;
    int exit_code_ = 0;
};

}  // namespace

// Gives nullptr when GTK cannot start, for instance without a display. The steps before GtkApp is
// made have to stay there, since its constructor already builds the web context.
std::unique_ptr<App> make_gtk_app(const AppConfig& config, int& argc, char**& argv) {
    // Placing a window and the tray icon need X11 (XWayland on a Wayland
    // desktop); GDK_BACKEND still decides when it is set.
    if (!g_getenv("GDK_BACKEND")) gdk_set_allowed_backends("x11,*");
    std::vector<std::string> start_args(argv, argv + argc);  // before GTK takes its own
    if (!gtk_init_check(&argc, &argv)) return nullptr;
    start_web_process_watchdog();  // before the first web view starts a web process
    if (!config.name.empty()) g_set_application_name(config.name.c_str());
    // Before the web context and the first web view: the engine reads it once.
    gtk::RenderChoice render = gtk::choose_render_path();
    gtk::prefer_quick_shader_compiles();
    gtk::cap_software_raster_threads();
    return std::make_unique<GtkApp>(config, std::move(render), std::move(start_args));
}

}  // namespace pf::platform
