// The tray icon as a StatusNotifierItem on the session bus: what KDE Plasma,
// GNOME's app-indicator extension, Cinnamon, XFCE and most Wayland panels
// show. The menu goes out over D-Bus (dbusmenu); the panel draws it.
#pragma once
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "platform/gtk/owned.h"
#include "platform/gtk/tray.h"
#include "platform/platform.h"

typedef struct _DbusmenuServer DbusmenuServer;
typedef struct _DbusmenuMenuitem DbusmenuMenuitem;

namespace pf::platform::gtk {

// What the watcher made of the item: refused it (or cannot be reached), took
// it with no host to draw it, or took it while a host (a panel) shows items.
enum class SniState { Refused, NoHost, Shown };

class SniTray {
public:
    // on_state: after each registration's answer, and whenever a host comes
    // or goes while the watcher holds the item. fallback_icon: used when the
    // setup carries no picture.
    SniTray(const TraySetup& setup, GdkPixbuf* fallback_icon, std::function<void(SniState)> on_state);
    ~SniTray();
    SniTray(const SniTray&) = delete;
    SniTray& operator=(const SniTray&) = delete;

    // False when the session bus cannot be reached or the object not exported.
    bool ok() const { return registration_ != 0; }
    // Asks the watcher (now on the bus) to show the item; again after the
    // watcher restarted. Waits for the item's bus name when not yet owned.
    void register_with_watcher();

    static constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";

private:
    std::string icon_name() const;
    static void on_method(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* iface,
                          const gchar* method, GVariant* params, GDBusMethodInvocation* call, gpointer self);
    static GVariant* on_property(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* iface,
                                 const gchar* name, GError** error, gpointer self);
    static void on_name_acquired(GDBusConnection*, const gchar* name, gpointer self);
    static void on_name_lost(GDBusConnection*, const gchar* name, gpointer self);
    static void on_registered(GObject* source, GAsyncResult* result, gpointer self);
    static void on_watcher_signal(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* iface,
                                  const gchar* signal, GVariant* params, gpointer self);
    static void on_host_answer(GObject* source, GAsyncResult* result, gpointer self);
    void read_host();
    static void on_menu_item(DbusmenuMenuitem* item, guint timestamp, gpointer self);
    static void on_popup_item(GtkMenuItem* item, gpointer self);
    void send_registration();
    void pop_up_menu(int x, int y);

    TraySetup setup_;
    std::function<void(SniState)> on_state_;
    std::string bus_name_;
    OwnedVariant pixmaps_;            // a(iiay), ARGB in network byte order
    Ref<GDBusConnection> bus_;
    Ref<GCancellable> cancel_;
    guint registration_ = 0;
    guint name_owner_ = 0;
    bool name_owned_ = false;
    bool register_wanted_ = false;
    bool registered_ = false;         // the watcher holds the item
    guint host_signals_ = 0, host_properties_ = 0;
    Ref<DbusmenuServer> menu_server_;
    Ref<DbusmenuMenuitem> menu_root_;
    OwnedMenu popup_;                 // for hosts that ask the item to show its own menu
    GdkPoint popup_at_{};
};

// The picture as StatusNotifierItem pixmaps, a(iiay): one entry per size the
// panels pick from, each in ARGB32 bytes in network byte order. Floating.
GVariant* sni_pixmaps(GdkPixbuf* picture);

}  // namespace pf::platform::gtk
