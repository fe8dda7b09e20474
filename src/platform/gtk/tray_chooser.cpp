#include "platform/gtk/tray_chooser.h"

namespace pf::platform::gtk {

TrayChooser::TrayChooser(TraySetup setup, GdkPixbuf* fallback_icon) : setup_(std::move(setup)) {
    fallback_icon_ = share(fallback_icon);
    // One of the two callbacks comes from the main loop right away, so the
    // first tray shows as soon as the loop runs.
    watch_ = g_bus_watch_name(G_BUS_TYPE_SESSION, SniTray::kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                              on_watcher_appeared, on_watcher_vanished, this, nullptr);
}

TrayChooser::~TrayChooser() {
    if (watch_) g_bus_unwatch_name(watch_);
    sni_.reset();
    xembed_.reset();
}

bool TrayChooser::shown() const { return sni_shown_ || (xembed_ && xembed_->embedded()); }

void TrayChooser::on_watcher_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
    auto* self = static_cast<TrayChooser*>(data);
    // The item stays on the bus from then on, so a restarted watcher only
    // needs a new registration.
    if (!self->sni_)
        self->sni_ = std::make_unique<SniTray>(self->setup_, self->fallback_icon_.get(),
                                               [self](SniState state) { self->on_sni_state(state); });
    self->sni_->register_with_watcher();
}

void TrayChooser::on_watcher_vanished(GDBusConnection*, const gchar*, gpointer data) {
    // With no watcher the item shows nowhere; the status icon shows when an
    // XEmbed tray is there (and waits for one otherwise).
    auto* self = static_cast<TrayChooser*>(data);
    self->sni_shown_ = false;
    self->use_xembed();
    self->report();
}

void TrayChooser::on_sni_state(SniState state) {
    sni_shown_ = state == SniState::Shown;
    // One icon, not two; a watcher with no host draws nothing, so the status
    // icon stays for an XEmbed tray.
    if (sni_shown_) xembed_.reset();
    else use_xembed();
    report();
}

void TrayChooser::use_xembed() {
    if (!xembed_) xembed_ = std::make_unique<Tray>(setup_, fallback_icon_.get(), [this] { report(); });
}

void TrayChooser::report() {
    const bool now = shown();
    // An XEmbed tray that runs but has not embedded the icon yet soon will:
    // no answer until it has.
    if (!now && xembed_ && xembed_->manager_present()) return;
    if (reported_ == now) return;
    reported_ = now;
    if (setup_.on_shown) setup_.on_shown(now);
}

}  // namespace pf::platform::gtk
