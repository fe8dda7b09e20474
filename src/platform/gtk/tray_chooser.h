// Picks the tray the session offers, and follows it as it changes: the
// StatusNotifierItem while a watcher is on the session bus (registering again
// whenever the watcher restarts), otherwise the XEmbed status icon. It also
// tells whether any panel really shows the icon.
#pragma once
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <memory>
#include <optional>

#include "platform/gtk/owned.h"
#include "platform/gtk/sni_tray.h"
#include "platform/gtk/tray.h"

namespace pf::platform::gtk {

class TrayChooser {
public:
    TrayChooser(TraySetup setup, GdkPixbuf* fallback_icon);
    ~TrayChooser();
    TrayChooser(const TrayChooser&) = delete;
    TrayChooser& operator=(const TrayChooser&) = delete;

    // A host or an XEmbed tray shows the icon now.
    bool shown() const;

private:
    static void on_watcher_appeared(GDBusConnection*, const gchar* name, const gchar* owner, gpointer self);
    static void on_watcher_vanished(GDBusConnection*, const gchar* name, gpointer self);
    void on_sni_state(SniState state);
    void use_xembed();
    // Tells setup_.on_shown when the answer is settled and new.
    void report();

    TraySetup setup_;
    Ref<GdkPixbuf> fallback_icon_;
    guint watch_ = 0;
    std::unique_ptr<Tray> xembed_;
    std::unique_ptr<SniTray> sni_;
    bool sni_shown_ = false;
    std::optional<bool> reported_;
};

}  // namespace pf::platform::gtk
