#include "platform/gtk/window.h"

#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <jsc/jsc.h>
#ifdef PF_LAYER_SHELL
#include <gtk-layer-shell.h>
#endif

#include <tuple>

#include "platform/bridge_script.h"
#include "platform/gtk/message_size.h"
#include "platform/gtk/script_context.h"
#include "platform/text.h"

namespace pf::platform::gtk {
namespace {
using OwnedScript = std::unique_ptr<WebKitUserScript, FreeWith<webkit_user_script_unref>>;
}  // namespace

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

// A startup id's launch time ("..._TIME<ms of the X server>"), which lets
// the window manager's focus-stealing rule give the window the focus.
static guint32 launch_time(const std::string& startup_id) {
    const size_t at = startup_id.rfind("_TIME");
    if (at == std::string::npos) return GDK_CURRENT_TIME;
    const char* digits = startup_id.c_str() + at + 5;
    char* end = nullptr;
    const guint64 t = g_ascii_strtoull(digits, &end, 10);
    return end != digits && *end == '\0' && t <= G_MAXUINT32 ? static_cast<guint32>(t) : GDK_CURRENT_TIME;
}

void GtkWin::focus_for_launch(const std::string& launch_token) {
    main_.check("Window::focus_for_launch");
    if (!widget_) return;
    if (launch_token.empty()) return set_focus();
    const std::string token = detail::valid_utf8(launch_token);
    const guint32 time = launch_time(token);
    GdkDisplay* display = gtk_widget_get_display(widget_);
    if (GDK_IS_WAYLAND_DISPLAY(display)) {
        // Presenting activates the window with the token.
        gdk_wayland_display_set_startup_notification_id(display, token.c_str());
    } else if (GDK_IS_X11_DISPLAY(display)) {
        // The launch's time as the window's user time: the window manager's
        // focus-stealing rule then lets the window come forward.
        if (GdkWindow* w = gdk_window(); w && time != GDK_CURRENT_TIME) gdk_x11_window_set_user_time(w, time);
    }
    gtk_window_present_with_time(GTK_WINDOW(widget_), time);
    // "remove" for the id on X11: the launcher's busy cursor ends.
    gdk_notify_startup_complete_with_id(token.c_str());
}

void GtkWin::set_position(int x, int y) {
    main_.check("Window::set_position");
    if (!widget_) return;
    double s = gtk_widget_get_scale_factor(widget_);
    const int lx = static_cast<int>(x / s), ly = static_cast<int>(y / s);
    if (place_on_layer(lx, ly)) return;
    gtk_window_move(GTK_WINDOW(widget_), lx, ly);
}

// Wayland lets no ordinary window choose its place (gtk_window_move does
// nothing there); a compositor with the layer-shell protocol places a layer
// surface at margins from its output's edges. Logical pixels. False where
// that cannot be had, leaving the window to the compositor.
bool GtkWin::place_on_layer(int x, int y) {
#ifdef PF_LAYER_SHELL
    GdkDisplay* display = gtk_widget_get_display(widget_);
    if (!GDK_IS_WAYLAND_DISPLAY(display) || !gtk_layer_is_supported()) return false;
    GtkWindow* win = GTK_WINDOW(widget_);
    if (!gtk_layer_is_layer_window(win)) {
        // A surface becomes a layer before it is made; a window on screen
        // stays as it is until it is hidden again.
        if (gtk_widget_get_visible(widget_)) return false;
        if (gtk_widget_get_realized(widget_)) gtk_widget_unrealize(widget_);
        gtk_layer_init_for_window(win);
        gtk_layer_set_namespace(win, "pennyfold");
        gtk_layer_set_layer(win, GTK_LAYER_SHELL_LAYER_TOP);
        gtk_layer_set_keyboard_mode(win, GTK_LAYER_SHELL_KEYBOARD_MODE_ON_DEMAND);
        gtk_layer_set_anchor(win, GTK_LAYER_SHELL_EDGE_LEFT, TRUE);
        gtk_layer_set_anchor(win, GTK_LAYER_SHELL_EDGE_TOP, TRUE);
        // From the output's own edges: the place was worked out on the
        // whole monitor, panels included.
        gtk_layer_set_exclusive_zone(win, -1);
    }
    GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
    if (!monitor) return false;
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor, &area);
    gtk_layer_set_monitor(win, monitor);
    gtk_layer_set_margin(win, GTK_LAYER_SHELL_EDGE_LEFT, x - area.x);
    gtk_layer_set_margin(win, GTK_LAYER_SHELL_EDGE_TOP, y - area.y);
    return true;
#else
    (void)x;
    (void)y;
    return false;
#endif
}

GtkWin::~GtkWin() {
    link_->abandon_all();
    link_->view = nullptr;
    if (widget_) {
        g_signal_handlers_disconnect_by_data(widget_, this);
        if (view_) g_signal_handlers_disconnect_by_data(view_, this);
        gtk_widget_destroy(widget_);
    }
    if (content_) {
        g_signal_handlers_disconnect_by_data(content_.get(), this);
        content_.reset();
    }
}

void GtkWin::build(WebKitWebContext* context) {
    content_ = adopt(webkit_user_content_manager_new());
    std::string signal = std::string("script-message-with-reply-received::") + detail::kMessageHandlerName;
    g_signal_connect(content_.get(), signal.c_str(), G_CALLBACK(on_message), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(content_.get(),
                                                                           detail::kMessageHandlerName, nullptr);
    std::string allow = app_.origin() + "*";
    const gchar* allow_list[] = {allow.c_str(), nullptr};
    std::string script = detail::bridge_script(record_.label);
    OwnedScript user_script(webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr));
    webkit_user_content_manager_add_script(content_.get(), user_script.get());
    watch_drawing(allow_list);
#ifdef PF_DEV_PAGE
    // Test builds: an end-to-end test may watch the app's own page with a
    // script of its own (PF_WEBVIEW_PROBE names the file; what it logs reaches
    // stdout with PF_WEBVIEW_CONSOLE). A probe whose first line is
    // "// at document start" runs before the page's own scripts.
    if (const char* probe = g_getenv("PF_WEBVIEW_PROBE"); probe && *probe) {
        gchar* read = nullptr;
        if (g_file_get_contents(probe, &read, nullptr, nullptr)) {
            OwnedText text(read);
            bool early = g_str_has_prefix(text.get(), "// at document start\n");
            OwnedScript probe_script(webkit_user_script_new(
                text.get(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                early ? WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START : WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, allow_list,
                nullptr));
            webkit_user_content_manager_add_script(content_.get(), probe_script.get());
        } else {
            g_warning("cannot read the page probe %s", probe);
        }
    }
#endif

    // The page rings its own synthesised sounds as orders come, also when no
    // press came just before (a window shown again gets a fresh audio
    // context). The web view's default lets only silent media start without
    // one; the view shows nothing but the app's own page (on_decide_policy).
    Ref<WebKitWebsitePolicies> policies =
        adopt(webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                         content_.get(), "website-policies", policies.get(), nullptr));
    link_->view = view_;
    policies.reset();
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

// The page marks its root when its shop cannot be drawn (no WebGL, or WebGL
// lost for good); a script of the shell's own, in a world apart from the
// page's, tells the shell so it can try the other renderer path.
void GtkWin::watch_drawing(const gchar* const* allow_list) {
    static constexpr char kWorld[] = "pennyfold-shell";
    static constexpr char kHandler[] = "pennyfoldCannotDraw";
    static constexpr char kWatcher[] = R"((() => {
  const root = document.documentElement;
  let told = false;
  const tell = () => {
    const reason = root.getAttribute('data-cannot-draw');
    if (reason === null || told) return;
    told = true;
    window.webkit.messageHandlers.pennyfoldCannotDraw.postMessage(reason);
  };
  new MutationObserver(tell).observe(root, { attributes: true, attributeFilter: ['data-cannot-draw'] });
  tell();
})();)";
    g_signal_connect(content_.get(), (std::string("script-message-received::") + kHandler).c_str(),
                     G_CALLBACK(on_cannot_draw), this);
    webkit_user_content_manager_register_script_message_handler_in_world(content_.get(), kHandler, kWorld);
    OwnedScript watcher(webkit_user_script_new_for_world(kWatcher, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, kWorld,
                                                         allow_list, nullptr));
    webkit_user_content_manager_add_script(content_.get(), watcher.get());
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

void GtkWin::deliver(const std::string& event, const Json& payload, const std::string& window_label) {
    if (!view_) return;
    std::string script = detail::event_dispatch_script(event, payload, window_label);
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        detail::kEventDispatchSourceUrl, nullptr, nullptr, nullptr);
}

void GtkWin::emit(const std::string& event, const Json& payload) {
    app_.on_main([this, event, payload] {
        if (alive()) deliver(event, payload, record_.label);
    });
}

void GtkWin::start_dragging(std::optional<std::pair<int, int>> from) {
    GdkWindow* w = gdk_window();
    if (!w) return;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(w));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return;
    GdkModifierType mask{};
    gdk_window_get_device_position(w, pointer, nullptr, nullptr, &mask);
    // The press may be over by the time the page's call arrives.
    if (!(mask & GDK_BUTTON1_MASK)) return;
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    // From the press itself, so the window keeps the grip the user took
    // even when the pointer moved on before this call arrived.
    if (from) std::tie(x, y) = *from;
    gtk_window_begin_move_drag(GTK_WINDOW(widget_), 1, x, y, GDK_CURRENT_TIME);
}

void GtkWin::toggle_maximize() {
    // A window of fixed size is never maximised.
    if (!widget_ || !record_.resizable) return;
    if (gtk_window_is_maximized(GTK_WINDOW(widget_))) gtk_window_unmaximize(GTK_WINDOW(widget_));
    else gtk_window_maximize(GTK_WINDOW(widget_));
}

gboolean GtkWin::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* wk, gpointer data) {
    auto* self = static_cast<GtkWin*>(data);
    auto reply = std::make_shared<GtkReply>(self->app_.queue(), self->link_, wk);
    std::erase_if(self->link_->pending, [](const std::weak_ptr<GtkReply>& r) { return r.expired(); });
    self->link_->pending.push_back(reply);
    note_message_context(jsc_value_get_context(value));
    // Measured before it is written out: a message far over the limit is
    // refused at once instead of after seconds of writing.
    if (json_size_at_least(value, detail::kMaxPageMessageBytes) > detail::kMaxPageMessageBytes) {
        reply->reject(detail::page_message_too_large());
        return TRUE;
    }
    OwnedText json(jsc_value_to_json(value, 0));
    detail::PageMessage message = detail::read_page_message(json ? std::string_view(json.get()) : std::string_view());
    json.reset();
    if (!message.fault.empty()) {
        reply->reject(message.fault);
        return TRUE;
    }
    const char* uri = self->view_ ? webkit_web_view_get_uri(self->view_) : nullptr;
    detail::Caller caller{self->record_.label, self->record_.label, self->own_page(), uri ? uri : ""};
    self->app_.page_message(caller, message.value, reply);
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
    self->link_->view = nullptr;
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

void GtkWin::on_process_gone(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto* self = static_cast<GtkWin*>(data);
    self->link_->abandon_all();
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    self->app_.web_process_ended(*self, reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "ran out of memory" : "crashed");
}

void GtkWin::on_cannot_draw(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto* self = static_cast<GtkWin*>(data);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    OwnedText text(jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr);
    std::string reason = text ? text.get() : "";
    if (self->own_page()) self->app_.page_cannot_draw(*self, reason);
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

}  // namespace pf::platform::gtk
