// Picks the tray the session offers, and follows it as it changes: the
// StatusNotifierItem while a watcher is on the session bus (registering again
// whenever the watcher restarts), otherwise the XEmbed status icon.
#pragma once
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <memory>

#include "platform/gtk/sni_tray.h"
#include "platform/gtk/tray.h"

namespace pf::platform::gtk {

class TrayChooser {
public:
    TrayChooser(TraySetup setup, GdkPixbuf* fallback_icon);
    ~TrayChooser();
    TrayChooser(const TrayChooser&) = delete;
    TrayChooser& operator=(const TrayChooser&) = delete;

private:
    static void on_watcher_appeared(GDBusConnection*, const gchar* name, const gchar* owner, gpointer self);
    static void on_watcher_vanished(GDBusConnection*, const gchar* name, gpointer self);
    void on_registered(bool taken);
    void use_xembed();

    TraySetup setup_;
    GdkPixbuf* fallback_icon_ = nullptr;
    guint watch_ = 0;
    std::unique_ptr<Tray> xembed_;
    std::unique_ptr<SniTray> sni_;
};

}  // namespace pf::platform::gtk
