#include "platform/gtk/tray_chooser.h"

namespace pf::platform::gtk {

TrayChooser::TrayChooser(TraySetup setup, GdkPixbuf* fallback_icon) : setup_(std::move(setup)) {
    if (fallback_icon) fallback_icon_ = GDK_PIXBUF(g_object_ref(fallback_icon));
    // One of the two callbacks comes from the main loop right away, so the
    // first tray shows as soon as the loop runs.
    watch_ = g_bus_watch_name(G_BUS_TYPE_SESSION, SniTray::kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                              on_watcher_appeared, on_watcher_vanished, this, nullptr);
}

TrayChooser::~TrayChooser() {
    if (watch_) g_bus_unwatch_name(watch_);
    sni_.reset();
    xembed_.reset();
    if (fallback_icon_) g_object_unref(fallback_icon_);
}

void TrayChooser::on_watcher_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
    auto* self = static_cast<TrayChooser*>(data);
    // The item stays on the bus from then on, so a restarted watcher only
    // needs a new registration.
    if (!self->sni_)
        self->sni_ = std::make_unique<SniTray>(self->setup_, self->fallback_icon_,
                                               [self](bool taken) { self->on_registered(taken); });
    self->sni_->register_with_watcher();
}

void TrayChooser::on_watcher_vanished(GDBusConnection*, const gchar*, gpointer data) {
    // With no watcher the item shows nowhere; the status icon shows when an
    // XEmbed tray is there (and waits for one otherwise).
    static_cast<TrayChooser*>(data)->use_xembed();
}

void TrayChooser::on_registered(bool taken) {
    if (taken) xembed_.reset();  // one icon, not two
    else use_xembed();
}

void TrayChooser::use_xembed() {
    if (!xembed_) xembed_ = std::make_unique<Tray>(setup_, fallback_icon_);
}

}  // namespace pf::platform::gtk
