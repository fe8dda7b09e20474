// The GTK3 + WebKitGTK 4.1 backend: windows with one web view each, all
// sharing one web context whose website data lives under the XDG data folder;
// the app's own pages come from the custom scheme; pages talk to the shell
// through one script message handler with replies.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <jsc/jsc.h>
#include <libnotify/notify.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <condition_variable>
#include <csignal>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/answer_once.h"
#include "platform/backend_base.h"
#include "platform/bridge_script.h"
#include "platform/gtk/tray_chooser.h"
#include "platform/main_dispatch.h"
#include "platform/page_calls.h"
#include "platform/text.h"

namespace pf::platform {
namespace {

using detail::Caller;

// Posts work into the GLib main loop. Shared with replies and workers, which
// may outlive the App; after the App is gone posted work is dropped.
class MainQueue : public std::enable_shared_from_this<MainQueue> {
public:
    void post(std::function<void()> work) {
        {
            std::lock_guard lock(mutex_);
            if (!alive_) return;
        }
        auto* task = new std::function<void()>(
            [self = shared_from_this(), work = std::move(work)] {
                if (self->alive()) work();
            });
        g_idle_add_full(
            G_PRIORITY_DEFAULT,
            [](gpointer d) -> gboolean {
                (*static_cast<std::function<void()>*>(d))();
                return G_SOURCE_REMOVE;
            },
            task, [](gpointer d) { delete static_cast<std::function<void()>*>(d); });
    }
    bool alive() {
        std::lock_guard lock(mutex_);
        return alive_;
    }
    void close() {
        std::lock_guard lock(mutex_);
        alive_ = false;
    }

private:
    std::mutex mutex_;
    bool alive_ = true;
};

// A few threads that run the asset handler off the main thread.
class Workers {
public:
    explicit Workers(int n) {
        for (int i = 0; i < n; ++i) threads_.emplace_back([this] { loop(); });
    }
    ~Workers() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        cv_.notify_all();
        for (auto& t : threads_) t.join();
    }
    void submit(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        cv_.notify_one();
    }

private:
    void loop() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                cv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                if (stop_ && jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

class GtkReply;

// GDK gives logical pixels; the shell works in physical ones.
Monitor describe(GdkMonitor* m) {
    Monitor out;
    const char* model = gdk_monitor_get_model(m);
    out.name = model ? model : "";
    int s = gdk_monitor_get_scale_factor(m);
    GdkRectangle g{}, w{};
    gdk_monitor_get_geometry(m, &g);
    gdk_monitor_get_workarea(m, &w);
    out.area = {g.x * s, g.y * s, g.width * s, g.height * s};
    out.work_area = {w.x * s, w.y * s, w.width * s, w.height * s};
    out.scale = s;
    return out;
}

// What one window's current page has outstanding. Main thread only.
struct PageLink {
    std::vector<std::weak_ptr<GtkReply>> pending;
    std::vector<WebKitScriptMessageReply*> parked;  // dropped Replies: kept so the Promise stays pending
    void abandon_all();
    ~PageLink() {
        for (auto* r : parked) webkit_script_message_reply_unref(r);
    }
};

class GtkReply final : public Reply, public std::enable_shared_from_this<GtkReply> {
public:
    GtkReply(std::shared_ptr<MainQueue> queue, std::shared_ptr<PageLink> link, WebKitScriptMessageReply* wk,
             JSCContext* context)
        : queue_(std::move(queue)), link_(std::move(link)), wk_(webkit_script_message_reply_ref(wk)),
          context_(JSC_CONTEXT(g_object_ref(context))) {}

    ~GtkReply() override {
        // Unanswered: park the reply with the page so its Promise stays
        // pending (a released reply would answer undefined).
        WebKitScriptMessageReply* wk = state_.taken() ? nullptr : wk_;
        JSCContext* context = context_;
        auto link = link_;
        queue_->post([wk, context, link] {
            if (wk) link->parked.push_back(wk);
            g_object_unref(context);
        });
    }

    void resolve(const Json& value) override { finish(Json{{"ok", true}, {"v", value}}); }
    void reject(const std::string& text) override { finish(Json{{"ok", false}, {"e", detail::valid_utf8(text)}}); }
    void on_abandon(std::function<void()> handler) override { state_.on_abandon(std::move(handler)); }

    // Main thread: the page went away.
    void abandon() {
        if (state_.abandon()) webkit_script_message_reply_unref(wk_);
    }

private:
    // Whoever takes the state owns wk_ from then on.
    void finish(const Json& envelope) {
        if (!state_.take()) return;
        WebKitScriptMessageReply* wk = wk_;
        std::string text = envelope.dump(-1, ' ', false, Json::error_handler_t::replace);
        JSCContext* context = JSC_CONTEXT(g_object_ref(context_));
        // Posted even on the main thread, so answers keep the order they were given in.
        queue_->post([wk, context, text] {
            JSCValue* value = jsc_value_new_from_json(context, text.c_str());
            webkit_script_message_reply_return_value(wk, value);
            g_object_unref(value);
            webkit_script_message_reply_unref(wk);
            g_object_unref(context);
        });
    }

    std::shared_ptr<MainQueue> queue_;
    std::shared_ptr<PageLink> link_;
    WebKitScriptMessageReply* wk_;
    JSCContext* context_;
    detail::AnswerOnce state_;
};

void PageLink::abandon_all() {
    auto pending_now = std::move(pending);
    pending.clear();
    for (auto& weak : pending_now)
        if (auto reply = weak.lock()) reply->abandon();
    for (auto* r : parked) webkit_script_message_reply_unref(r);
    parked.clear();
}

class GtkApp;

class GtkWin final : public Window {
public:
    GtkWin(GtkApp& app, const WindowRecord& record, const detail::MainThread& main)
        : app_(app), record_(record), main_(main) {}
    ~GtkWin() override;

    void build(WebKitWebContext* context);

    const std::string& label() const override { return record_.label; }
    void show() override {
        main_.check("Window::show");
        if (widget_) gtk_widget_show(widget_);
    }
    void hide() override {
        main_.check("Window::hide");
        if (widget_) gtk_widget_hide(widget_);
    }
    bool is_visible() const override {
        main_.check("Window::is_visible");
        return widget_ && gtk_widget_get_visible(widget_);
    }
    void unminimize() override {
        main_.check("Window::unminimize");
        if (widget_) gtk_window_deiconify(GTK_WINDOW(widget_));
    }
    bool is_minimized() const override {
        main_.check("Window::is_minimized");
        GdkWindow* w = gdk_window();
        return w && (gdk_window_get_state(w) & GDK_WINDOW_STATE_ICONIFIED);
    }
    void set_focus() override {
        main_.check("Window::set_focus");
        if (widget_) gtk_window_present_with_time(GTK_WINDOW(widget_), GDK_CURRENT_TIME);
    }
    void maximize() override {
        main_.check("Window::maximize");
        if (widget_) gtk_window_maximize(GTK_WINDOW(widget_));
    }
    bool is_focused() const override {
        main_.check("Window::is_focused");
        return widget_ && gtk_window_is_active(GTK_WINDOW(widget_));
    }
    bool is_maximized() const override {
        main_.check("Window::is_maximized");
        return widget_ && gtk_window_is_maximized(GTK_WINDOW(widget_));
    }
    double scale_factor() const override {
        main_.check("Window::scale_factor");
        return widget_ ? gtk_widget_get_scale_factor(widget_) : 1.0;
    }
    Rect outer_rect() const override {
        main_.check("Window::outer_rect");
        if (!widget_) return {};
        int s = widget_ ? gtk_widget_get_scale_factor(widget_) : 1;
        if (GdkWindow* w = gdk_window(); w && gtk_widget_get_visible(widget_)) {
            GdkRectangle r{};
            gdk_window_get_frame_extents(w, &r);
            return {r.x * s, r.y * s, r.width * s, r.height * s};
        }
        int x = 0, y = 0, width = 0, height = 0;
        gtk_window_get_position(GTK_WINDOW(widget_), &x, &y);
        gtk_window_get_size(GTK_WINDOW(widget_), &width, &height);
        return {x * s, y * s, width * s, height * s};
    }
    void set_position(int x, int y) override {
        main_.check("Window::set_position");
        if (!widget_) return;
        double s = gtk_widget_get_scale_factor(widget_);
        gtk_window_move(GTK_WINDOW(widget_), static_cast<int>(x / s), static_cast<int>(y / s));
    }
    std::optional<Monitor> current_monitor() const override;
    void emit(const std::string& event, const Json& payload) override;
    void reload() override {
        main_.check("Window::reload");
        if (view_) webkit_web_view_reload(view_);
    }

    // Main thread.
    void deliver(const std::string& event, const Json& payload, const std::string& window_label) {
        if (!view_) return;
        std::string script = detail::event_dispatch_script(event, payload, window_label);
        webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                            detail::kEventDispatchSourceUrl, nullptr, nullptr, nullptr);
    }
    std::string start_dragging(std::optional<std::pair<int, int>> from);
    std::string toggle_maximize();
    bool alive() const { return widget_ != nullptr; }
    WebKitWebView* view() const { return view_; }

private:
    GdkWindow* gdk_window() const { return widget_ ? gtk_widget_get_window(widget_) : nullptr; }
    bool own_page() const;

    static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                               gpointer self);
    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
    static void on_destroy(GtkWidget*, gpointer self);
    static gboolean on_focus(GtkWidget*, GdkEventFocus* event, gpointer self);
    static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static void on_process_gone(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer self);
    static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

    GtkApp& app_;
    WindowRecord record_;
    const detail::MainThread& main_;
    GtkWidget* widget_ = nullptr;
    WebKitWebView* view_ = nullptr;
    WebKitUserContentManager* content_ = nullptr;
    std::shared_ptr<PageLink> link_ = std::make_shared<PageLink>();
    int last_x_ = -1, last_y_ = -1, last_w_ = -1, last_h_ = -1;
};

class GtkApp final : public detail::BackendBase<App> {
public:
    explicit GtkApp(const AppConfig& config) : BackendBase(config) {
        detail::register_main_poster(this, [q = queue_](std::function<void()> w) { q->post(std::move(w)); });
        origin_ = config_.scheme + "://" + config_.host + "/";
        build_context();
    }

    ~GtkApp() override {
        detail::unregister_main_poster(this);
        tray_.reset();
        for (auto& w : windows_) w.reset();
        graveyard_.clear();
        workers_.reset();
        queue_->close();
        if (context_) g_object_unref(context_);
        if (default_icon_) g_object_unref(default_icon_);
        if (notify_is_initted()) notify_uninit();
    }

    // ---- App
    void set_asset_handler(AssetHandler handler) override {
        std::lock_guard lock(handler_mutex_);
        assets_ = std::make_shared<AssetHandler>(std::move(handler));
    }
    Window* create_window_impl(const WindowRecord& record) override {
        auto w = std::make_unique<GtkWin>(*this, record, main_);
        GtkWin* raw = w.get();
        windows_.push_back(std::move(w));
        raw->build(context_);
        return raw;
    }
    Window* window_impl(const std::string& label) override {
        for (auto& w : windows_)
            if (w && w->label() == label && w->alive()) return w.get();
        return nullptr;
    }

    int run(std::function<void()> on_ready) override {
        guint term = g_unix_signal_add(SIGTERM, on_signal, this);
        guint intr = g_unix_signal_add(SIGINT, on_signal, this);
        queue_->post([on_ready = std::move(on_ready)] {
            if (on_ready) on_ready();
        });
        running_ = true;
        if (!quit_) gtk_main();
        running_ = false;
        g_source_remove(term);
        g_source_remove(intr);
        return exit_code_;
    }
    void exit(int code) override {
        queue_->post([this, code] { request_exit(code); });
    }
    void set_exit_requested_handler(std::function<void(std::optional<int>)> handler) override {
        exit_requested_ = std::move(handler);
    }
    void run_on_main(std::function<void()> work) override { queue_->post(std::move(work)); }

    std::optional<std::string> config_dir() const override { return folder(g_get_user_config_dir()); }
    std::optional<std::string> data_dir() const override { return folder(g_get_user_data_dir()); }

    void emit_all(const std::string& event, const Json& payload) override {
        on_main([this, event, payload] {
            for (auto& w : windows_)
                if (w && w->alive()) w->deliver(event, payload, w->label());
        });
    }

    void set_tray_impl(TraySetup setup) override {
        tray_.reset();
        tray_ = std::make_unique<gtk::TrayChooser>(std::move(setup), default_icon_);
    }
    std::vector<Monitor> monitors_impl() const override {
        std::vector<Monitor> out;
        GdkDisplay* display = gdk_display_get_default();
        if (!display) return out;
        for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i)
            out.push_back(describe(gdk_display_get_monitor(display, i)));
        return out;
    }
    std::optional<Monitor> primary_monitor_impl() const override {
        GdkDisplay* display = gdk_display_get_default();
        if (!display) return std::nullopt;
        GdkMonitor* m = gdk_display_get_primary_monitor(display);
        if (!m && gdk_display_get_n_monitors(display) > 0) m = gdk_display_get_monitor(display, 0);
        if (!m) return std::nullopt;
        return describe(m);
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
        int s = m ? gdk_monitor_get_scale_factor(m) : 1;
        return std::make_pair(x * s, y * s);
    }
    void set_default_icon_impl(const std::vector<std::uint8_t>& rgba, int width, int height) override {
        GdkPixbuf* pixbuf = gtk::pixbuf_from_rgba(rgba, width, height);
        if (!pixbuf) return;
        if (default_icon_) g_object_unref(default_icon_);
        default_icon_ = pixbuf;
        gtk_window_set_default_icon(pixbuf);
    }

    // ---- PageHost
    void deliver_event(const std::optional<std::string>& target, const std::string& event, const Json& payload,
                       const std::string& source_label) override {
        for (auto& w : windows_)
            if (w && w->alive() && (!target || w->label() == *target)) w->deliver(event, payload, source_label);
    }
    std::string notify_impl(const std::string& title, const std::string& body) override {
        if (!notify_is_initted() && !notify_init(config_.name.c_str()))
            return "notifications are not available";
        std::string summary = detail::valid_utf8(title);
        std::string text = detail::escape_markup(detail::valid_utf8(body));
        NotifyNotification* n = notify_notification_new(summary.c_str(), text.empty() ? nullptr : text.c_str(), nullptr);
        if (default_icon_) notify_notification_set_image_from_pixbuf(n, default_icon_);
        GError* err = nullptr;
        bool ok = notify_notification_show(n, &err);
        g_object_unref(n);
        if (ok) return "";
        std::string message = err && err->message ? err->message : "the notification could not be shown";
        if (err) g_error_free(err);
        return message;
    }
    std::string start_dragging_impl(Window& w, std::optional<std::pair<int, int>> from) override {
        return static_cast<GtkWin&>(w).start_dragging(from);
    }
    std::string toggle_maximize_impl(Window& w) override { return static_cast<GtkWin&>(w).toggle_maximize(); }

    // ---- for the windows
    const std::string& origin() const { return origin_; }
    const std::shared_ptr<MainQueue>& queue() const { return queue_; }
    using BackendBase::window_event;
    void window_gone(GtkWin* gone) {
        for (auto& w : windows_)
            if (w.get() == gone) graveyard_.push_back(std::move(w));
        std::erase(windows_, nullptr);
        // The last window closed: the app ends, as the system would end it.
        if (windows_.empty()) request_exit(std::nullopt);
    }
    void page_message(const Caller& caller, const Json& message, ReplyPtr reply) {
        detail::handle_page_message(*this, caller, message, std::move(reply));
    }
    std::string label_of(WebKitWebView* view) const {
        for (auto& w : windows_)
            if (w && w->view() == view) return w->label();
        return "";
    }
    // Events are posted even from the main thread, so they keep their order
    // with the replies and events posted before them.
    void on_main(std::function<void()> work) { queue_->post(std::move(work)); }

private:
    std::optional<std::string> folder(const char* base) const {
        if (!base || !*base || config_.identifier.empty()) return std::nullopt;
        return std::string(base) + "/" + config_.identifier;
    }

    void build_context() {
        std::string id = config_.identifier.empty() ? std::string("pennyfold") : config_.identifier;
        std::string data = std::string(g_get_user_data_dir()) + "/" + id + "/webview";
        std::string cache = std::string(g_get_user_cache_dir()) + "/" + id + "/webview";
        WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
            "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
        context_ = webkit_web_context_new_with_website_data_manager(manager);
        g_object_unref(manager);
        webkit_web_context_register_uri_scheme(context_, config_.scheme.c_str(), on_scheme_request, this, nullptr);
        WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
        webkit_security_manager_register_uri_scheme_as_secure(security, config_.scheme.c_str());
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, config_.scheme.c_str());
    }

    static void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
        auto* self = static_cast<GtkApp*>(data);
        AssetRequest asset;
        asset.uri = webkit_uri_scheme_request_get_uri(request);
        const char* path = webkit_uri_scheme_request_get_path(request);
        asset.path = path ? path : "/";
        asset.window_label = self->label_of(webkit_uri_scheme_request_get_web_view(request));
        std::shared_ptr<AssetHandler> handler;
        {
            std::lock_guard lock(self->handler_mutex_);
            handler = self->assets_;
        }
        bool own = asset.uri.rfind(self->origin_, 0) == 0;
        g_object_ref(request);
        auto queue = self->queue_;
        self->workers_->submit([request, asset, handler, own, queue] {
            AssetResponse response;
            if (!own || !handler || !*handler) {
                response = {404, "text/plain", {}, "not found"};
            } else {
                try {
                    response = (*handler)(asset);
                } catch (const std::exception& e) {
                    response = {500, "text/plain", {}, e.what()};
                }
            }
            queue->post([request, response = std::move(response)] {
                finish_request(request, response);
                g_object_unref(request);
            });
        });
    }

    static void finish_request(WebKitURISchemeRequest* request, const AssetResponse& r) {
        GBytes* bytes = g_bytes_new(r.body.data(), r.body.size());
        GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
        WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(r.body.size()));
        webkit_uri_scheme_response_set_status(response, static_cast<guint>(r.status), nullptr);
        const char* type = r.content_type.empty() ? "application/octet-stream" : r.content_type.c_str();
        webkit_uri_scheme_response_set_content_type(response, type);
        SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
        for (const auto& [name, value] : r.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
        // The type above is the loader's alone: fetch() and its blobs read
        // the header, and without it see no type at all.
        soup_message_headers_replace(headers, "Content-Type", type);
        webkit_uri_scheme_response_set_http_headers(response, headers);
        webkit_uri_scheme_request_finish_with_response(request, response);
        g_object_unref(response);
        g_object_unref(stream);
        g_bytes_unref(bytes);
    }

    static gboolean on_signal(gpointer data) {
        static_cast<GtkApp*>(data)->request_exit(std::nullopt);
        return G_SOURCE_CONTINUE;
    }

    void request_exit(std::optional<int> code) {
        if (quit_) return;
        quit_ = true;
        exit_code_ = code.value_or(0);
        if (exit_requested_) exit_requested_(code);
        if (running_) gtk_main_quit();
    }

    std::string origin_;
    std::shared_ptr<MainQueue> queue_ = std::make_shared<MainQueue>();
    std::unique_ptr<Workers> workers_ = std::make_unique<Workers>(4);
    WebKitWebContext* context_ = nullptr;
    std::mutex handler_mutex_;
    std::shared_ptr<AssetHandler> assets_;
    std::function<void(std::optional<int>)> exit_requested_;
    std::vector<std::unique_ptr<GtkWin>> windows_;
    std::vector<std::unique_ptr<GtkWin>> graveyard_;
    std::unique_ptr<gtk::TrayChooser> tray_;
    GdkPixbuf* default_icon_ = nullptr;
    bool running_ = false;
    bool quit_ = false;
    int exit_code_ = 0;
};

// ---- GtkWin ---------------------------------------------------------------

GtkWin::~GtkWin() {
    link_->abandon_all();
    if (widget_) {
        g_signal_handlers_disconnect_by_data(widget_, this);
        if (view_) g_signal_handlers_disconnect_by_data(view_, this);
        gtk_widget_destroy(widget_);
    }
    if (content_) {
        g_signal_handlers_disconnect_by_data(content_, this);
        g_object_unref(content_);
    }
}

void GtkWin::build(WebKitWebContext* context) {
    content_ = webkit_user_content_manager_new();
    std::string signal = std::string("script-message-with-reply-received::") + detail::kMessageHandlerName;
    g_signal_connect(content_, signal.c_str(), G_CALLBACK(on_message), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(content_, detail::kMessageHandlerName,
                                                                           nullptr);
    std::string allow = app_.origin() + "*";
    const gchar* allow_list[] = {allow.c_str(), nullptr};
    std::string script = detail::bridge_script(record_.label);
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(content_, user_script);
    webkit_user_script_unref(user_script);
#ifdef PF_DEV_PAGE
    // Test builds: an end-to-end test may watch the app's own page with a
    // script of its own (PF_WEBVIEW_PROBE names the file; what it logs reaches
    // stdout with PF_WEBVIEW_CONSOLE).
    if (const char* probe = g_getenv("PF_WEBVIEW_PROBE"); probe && *probe) {
        gchar* text = nullptr;
        if (g_file_get_contents(probe, &text, nullptr, nullptr)) {
            WebKitUserScript* probe_script =
                webkit_user_script_new(text, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, allow_list, nullptr);
            webkit_user_content_manager_add_script(content_, probe_script);
            webkit_user_script_unref(probe_script);
            g_free(text);
        } else {
            g_warning("cannot read the page probe %s", probe);
        }
    }
#endif

    // The page rings its own synthesised sounds as orders come, also when no
    // press came just before (a window shown again gets a fresh audio
    // context). The web view's default lets only silent media start without
    // one; the view shows nothing but the app's own page (on_decide_policy).
    WebKitWebsitePolicies* policies = webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                         content_, "website-policies", policies, nullptr));
    g_object_unref(policies);
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    if (g_getenv("PF_WEBVIEW_CONSOLE")) webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
#ifdef PF_DEV_PAGE
    // Test builds: the inspector and the page's source maps are at hand.
    webkit_settings_set_enable_developer_extras(settings, TRUE);
#endif
    g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_process_gone), this);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(view_, "create", G_CALLBACK(on_create), this);

    widget_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* win = GTK_WINDOW(widget_);
    gtk_window_set_title(win, detail::valid_utf8(record_.title).c_str());
    int width = static_cast<int>(record_.width), height = static_cast<int>(record_.height);
    gtk_window_set_default_size(win, width, height);
    if (!record_.resizable) {
        // Without a size request a fixed window shrinks to its content.
        gtk_widget_set_size_request(widget_, width, height);
        gtk_window_set_resizable(win, FALSE);
    }
    if (record_.min_width || record_.min_height) {
        GdkGeometry geometry{};
        geometry.min_width = static_cast<int>(record_.min_width.value_or(0));
        geometry.min_height = static_cast<int>(record_.min_height.value_or(0));
        gtk_window_set_geometry_hints(win, nullptr, &geometry, GDK_HINT_MIN_SIZE);
    }
    gtk_window_set_decorated(win, record_.decorations);
    gtk_window_set_keep_above(win, record_.always_on_top);
    gtk_window_set_skip_taskbar_hint(win, record_.skip_taskbar);
    gtk_window_set_skip_pager_hint(win, record_.skip_taskbar);
    gtk_window_set_focus_on_map(win, record_.focus);
    if (record_.center) gtk_window_set_position(win, GTK_WIN_POS_CENTER);

    if (record_.transparent) {
        GdkScreen* screen = gtk_widget_get_screen(widget_);
        GdkVisual* visual = gdk_screen_get_rgba_visual(screen);
        if (visual && gdk_screen_is_composited(screen)) {
            gtk_widget_set_visual(widget_, visual);
            gtk_widget_set_app_paintable(widget_, TRUE);
            GdkRGBA clear{0, 0, 0, 0};
            webkit_web_view_set_background_color(view_, &clear);
        } else {
            GdkRGBA light{0.97, 0.96, 0.94, 1};
            webkit_web_view_set_background_color(view_, &light);
        }
    }

    gtk_container_add(GTK_CONTAINER(widget_), GTK_WIDGET(view_));
    gtk_widget_show(GTK_WIDGET(view_));
    g_signal_connect(widget_, "delete-event", G_CALLBACK(on_delete), this);
    g_signal_connect(widget_, "destroy", G_CALLBACK(on_destroy), this);
    g_signal_connect(widget_, "focus-in-event", G_CALLBACK(on_focus), this);
    g_signal_connect(widget_, "focus-out-event", G_CALLBACK(on_focus), this);
    g_signal_connect(widget_, "configure-event", G_CALLBACK(on_configure), this);

    std::string url = record_.url;
    while (!url.empty() && url.front() == '/') url.erase(url.begin());
    webkit_web_view_load_uri(view_, (app_.origin() + url).c_str());
    if (record_.visible) gtk_widget_show(widget_);
}

bool GtkWin::own_page() const {
    const char* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
    return uri && std::string(uri).rfind(app_.origin(), 0) == 0;
}

std::optional<Monitor> GtkWin::current_monitor() const {
    main_.check("Window::current_monitor");
    GdkWindow* w = gdk_window();
    if (!w) return std::nullopt;
    GdkMonitor* m = gdk_display_get_monitor_at_window(gdk_window_get_display(w), w);
    if (!m) return std::nullopt;
    return describe(m);
}

void GtkWin::emit(const std::string& event, const Json& payload) {
    app_.on_main([this, event, payload] {
        if (alive()) deliver(event, payload, record_.label);
    });
}

std::string GtkWin::start_dragging(std::optional<std::pair<int, int>> from) {
    GdkWindow* w = gdk_window();
    if (!w) return "";
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(w));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return "";
    GdkModifierType mask{};
    gdk_window_get_device_position(w, pointer, nullptr, nullptr, &mask);
    // The press may be over by the time the page's call arrives.
    if (!(mask & GDK_BUTTON1_MASK)) return "";
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    // From the press itself, so the window keeps the grip the user took
    // even when the pointer moved on before this call arrived.
    if (from) std::tie(x, y) = *from;
    gtk_window_begin_move_drag(GTK_WINDOW(widget_), 1, x, y, GDK_CURRENT_TIME);
    return "";
}

std::string GtkWin::toggle_maximize() {
    // A window of fixed size is never maximised.
    if (!widget_ || !record_.resizable) return "";
    if (gtk_window_is_maximized(GTK_WINDOW(widget_))) gtk_window_unmaximize(GTK_WINDOW(widget_));
    else gtk_window_maximize(GTK_WINDOW(widget_));
    return "";
}

gboolean GtkWin::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* wk, gpointer data) {
    auto* self = static_cast<GtkWin*>(data);
    Json message;
    if (char* json = jsc_value_to_json(value, 0)) {
        message = Json::parse(json, nullptr, false);
        g_free(json);
    }
    auto reply = std::make_shared<GtkReply>(self->app_.queue(), self->link_, wk, jsc_value_get_context(value));
    std::erase_if(self->link_->pending, [](const std::weak_ptr<GtkReply>& r) { return r.expired(); });
    self->link_->pending.push_back(reply);
    const char* uri = self->view_ ? webkit_web_view_get_uri(self->view_) : nullptr;
    Caller caller{self->record_.label, self->record_.label, self->own_page(), uri ? uri : ""};
    self->app_.page_message(caller, message, reply);
    return TRUE;
}

gboolean GtkWin::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<GtkWin*>(data);
    bool prevented = false;
    WindowEvent event{WindowEventKind::CloseRequested, false, [&prevented] { prevented = true; }};
    self->app_.window_event(self->record_.label, event);
    return prevented ? TRUE : FALSE;
}

void GtkWin::on_destroy(GtkWidget*, gpointer data) {
    auto* self = static_cast<GtkWin*>(data);
    self->link_->abandon_all();
    self->widget_ = nullptr;
    self->view_ = nullptr;
    std::string label = self->record_.label;
    self->app_.window_event(label, WindowEvent{WindowEventKind::Destroyed, false, nullptr});
    self->app_.window_gone(self);
}

gboolean GtkWin::on_focus(GtkWidget*, GdkEventFocus* event, gpointer data) {
    auto* self = static_cast<GtkWin*>(data);
    self->app_.window_event(self->record_.label, WindowEvent{WindowEventKind::FocusChanged, event->in != 0, nullptr});
    return FALSE;
}

gboolean GtkWin::on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
    auto* self = static_cast<GtkWin*>(data);
    if (event->x != self->last_x_ || event->y != self->last_y_) {
        self->last_x_ = event->x;
        self->last_y_ = event->y;
        self->app_.window_event(self->record_.label, WindowEvent{WindowEventKind::Moved, false, nullptr});
    }
    if (event->width != self->last_w_ || event->height != self->last_h_) {
        self->last_w_ = event->width;
        self->last_h_ = event->height;
        self->app_.window_event(self->record_.label, WindowEvent{WindowEventKind::Resized, false, nullptr});
    }
    return FALSE;
}

void GtkWin::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    // A new document replaced the page: its calls will never be answered.
    if (event == WEBKIT_LOAD_COMMITTED) static_cast<GtkWin*>(data)->link_->abandon_all();
}

void GtkWin::on_process_gone(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
    static_cast<GtkWin*>(data)->link_->abandon_all();
}

gboolean GtkWin::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                  gpointer data) {
    auto* self = static_cast<GtkWin*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    std::string target = uri ? uri : "";
    const std::string& origin = self->app_.origin();
    bool allowed = target.rfind(origin, 0) == 0 || target == origin.substr(0, origin.size() - 1) ||
                   target == "about:blank" || target == "about:srcdoc";
    if (allowed) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

}  // namespace

std::unique_ptr<App> make_gtk_app(const AppConfig& config, int& argc, char**& argv) {
    // Placing a window and the tray icon need X11 (XWayland on a Wayland
    // desktop); GDK_BACKEND still decides when it is set.
    if (!g_getenv("GDK_BACKEND")) gdk_set_allowed_backends("x11,*");
    if (!gtk_init_check(&argc, &argv)) return nullptr;
    if (!config.name.empty()) g_set_application_name(config.name.c_str());
    return std::make_unique<GtkApp>(config);
}

}  // namespace pf::platform
