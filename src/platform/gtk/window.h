// One app window: a GTK toplevel holding one web view on the app's own
// page, its page's calls, and the window events it reports to the app.
#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/gtk/main_queue.h"
#include "platform/gtk/owned.h"
#include "platform/gtk/page_reply.h"
#include "platform/main_thread.h"
#include "platform/page_calls.h"
#include "platform/platform.h"

namespace pf::platform::gtk {

class GtkWin;

// What a window asks of the app that made it. Main thread only.
class WindowHost {
public:
    virtual const std::string& origin() const = 0;
    virtual const std::shared_ptr<MainQueue>& queue() const = 0;
    virtual void window_event(const std::string& label, const WindowEvent& event) = 0;
    // The window's widget is gone; the app may free the window from now on.
    virtual void window_gone(GtkWin* gone) = 0;
    virtual void page_message(const detail::Caller& caller, const Json& message, ReplyPtr reply) = 0;
    // Runs work on the main loop, after whatever was posted before.
    virtual void on_main(std::function<void()> work) = 0;
    // how: "crashed" or "ran out of memory".
    virtual void web_process_ended(GtkWin& window, const char* how) = 0;
    virtual void page_cannot_draw(GtkWin& window, const std::string& reason) = 0;

protected:
    ~WindowHost() = default;
};

// GDK gives logical pixels; the shell works in physical ones.
Monitor describe(GdkMonitor* m);

class GtkWin final : public Window {
public:
    GtkWin(WindowHost& app, const WindowRecord& record, const detail::MainThread& main)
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
    void minimize() override {
        main_.check("Window::minimize");
        if (widget_) gtk_window_iconify(GTK_WINDOW(widget_));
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
    void focus_for_launch(const std::string& launch_token) override;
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
    void set_position(int x, int y) override;
    std::optional<Monitor> current_monitor() const override;
    void emit(const std::string& event, const Json& payload) override;
    void reload() override {
        main_.check("Window::reload");
        if (view_) webkit_web_view_reload(view_);
    }

    // Main thread.
    void deliver(const std::string& event, const Json& payload, const std::string& window_label);
    // Both do what the window allows and cannot fail: a drag with the button
    // already up, or a window of fixed size, is left as it is.
    void start_dragging(std::optional<std::pair<int, int>> from);
    void toggle_maximize();
    bool alive() const { return widget_ != nullptr; }
    WebKitWebView* view() const { return view_; }

private:
    GdkWindow* gdk_window() const { return widget_ ? gtk_widget_get_window(widget_) : nullptr; }
    bool own_page() const;
    bool place_on_layer(int x, int y);
    void watch_drawing(const gchar* const* allow_list);

    static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                               gpointer self);
    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
    static void on_destroy(GtkWidget*, gpointer self);
    static gboolean on_focus(GtkWidget*, GdkEventFocus* event, gpointer self);
    static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static void on_process_gone(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
    static void on_cannot_draw(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer self);
    static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

    WindowHost& app_;
    WindowRecord record_;
    const detail::MainThread& main_;
    GtkWidget* widget_ = nullptr;  // owned by GTK: destroyed with the window
    WebKitWebView* view_ = nullptr;  // the widget's child
    Ref<WebKitUserContentManager> content_;
    std::shared_ptr<PageLink> link_ = std::make_shared<PageLink>();
    int last_x_ = -1, last_y_ = -1, last_w_ = -1, last_h_ = -1;
};

}  // namespace pf::platform::gtk
