// GtkStatusIcon is deprecated in GTK3 but still the tray that XEmbed hosts
// show; its deprecation warnings are silenced here only.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include "platform/gtk/tray.h"

#include <gdk/gdkx.h>

#include <string>

#include "platform/text.h"

namespace pf::platform::gtk {

Ref<GdkPixbuf> pixbuf_from_rgba(const std::vector<std::uint8_t>& rgba, int width, int height) {
    // The sign checks come first because a negative int would turn into a huge size_t. The factors
    // are widened before multiplying, so large sizes don't overflow int. A 16 by 16 picture must
    // bring exactly 1024 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return nullptr;
    // g_bytes_new copies the pixels and the pixbuf keeps its own reference to them, so the
    // caller's vector may go away afterwards.
    OwnedBytes bytes(g_bytes_new(rgba.data(), rgba.size()));
    return adopt(gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, width, height, width * 4));
}

OwnedMenu tray_menu_new(const std::vector<TrayMenuItem>& items, GCallback on_item, gpointer data) {
    if (items.empty()) return nullptr;
    OwnedMenu menu(share(gtk_menu_new()).release());
    for (const auto& item : items) {
        GtkWidget* w = gtk_menu_item_new_with_label(detail::valid_utf8(item.text).c_str());
        // The item owns a copy of the id and frees it with itself, so the menu doesn't depend on
        // the entries it was built from.
        g_object_set_data_full(G_OBJECT(w), "pf-id", g_strdup(item.id.c_str()), g_free);
        // data is stored as a bare pointer and must outlive the menu.
        g_signal_connect(w, "activate", on_item, data);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu.get()), w);
    }
    // Shows the entries; the menu itself stays off screen until it is popped up.
    gtk_widget_show_all(menu.get());
    return menu;
}

const char* tray_menu_item_id(GtkMenuItem* item) {
    return static_cast<const char*>(g_object_get_data(G_OBJECT(item), "pf-id"));
}

// Destroying the menu lets GTK go of it; the reference tray_menu_new sank
// goes last.
void tray_menu_free(GtkWidget* menu) {
    if (!menu) return;
    Ref<GtkWidget> sunk(menu);
    gtk_widget_destroy(menu);
}

Tray::Tray(TraySetup setup, GdkPixbuf* fallback_icon, std::function<void()> on_embedded_changed)
    : setup_(std::move(setup)), on_embedded_changed_(std::move(on_embedded_changed)) {
    // The setup's own picture wins, then the fallback, then a themed icon, so icon_ is set
    // whichever is missing.
    if (Ref<GdkPixbuf> pixbuf = pixbuf_from_rgba(setup_.icon_rgba, setup_.icon_width, setup_.icon_height))
        icon_ = adopt(gtk_status_icon_new_from_pixbuf(pixbuf.get()));
    else if (fallback_icon)
        icon_ = adopt(gtk_status_icon_new_from_pixbuf(fallback_icon));
    else
        icon_ = adopt(gtk_status_icon_new_from_icon_name("application-x-executable"));
    gtk_status_icon_set_tooltip_text(icon_.get(), detail::valid_utf8(setup_.tooltip).c_str());
    g_signal_connect(icon_.get(), "button-press-event", G_CALLBACK(on_press), this);
    g_signal_connect(icon_.get(), "button-release-event", G_CALLBACK(on_release), this);
    g_signal_connect(icon_.get(), "notify::embedded", G_CALLBACK(on_embedded), this);

    // Null when the setup has no entries, which on_press checks for.
    menu_ = tray_menu_new(setup_.menu, G_CALLBACK(on_item), this);
    gtk_status_icon_set_visible(icon_.get(), TRUE);
}

// The menu's items and the icon's handlers hold a bare pointer to this object. The handlers go
// before the icon is hidden, as hiding can change "embedded" and would call back into an object
// being destroyed.
Tray::~Tray() {
    menu_.reset();
    if (icon_) {
        g_signal_handlers_disconnect_by_data(icon_.get(), this);
        gtk_status_icon_set_visible(icon_.get(), FALSE);
    }
}

bool Tray::embedded() const { return icon_ && gtk_status_icon_is_embedded(icon_.get()); }

bool Tray::manager_present() const {
    GdkScreen* screen = icon_ ? gtk_status_icon_get_screen(icon_.get()) : gdk_screen_get_default();
    // The X11 macros below are valid only on an X11 screen.
    if (!screen || !GDK_IS_X11_SCREEN(screen)) return false;
    // The XEmbed tray owns the selection _NET_SYSTEM_TRAY_S<screen number>.
    Display* display = GDK_SCREEN_XDISPLAY(screen);
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(GDK_SCREEN_XNUMBER(screen));
    // An unowned selection answers None, meaning no tray manager runs. TrayChooser::report holds
    // back a "not shown" answer while there is an owner.
    return XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None;
}

void Tray::on_embedded(GObject*, GParamSpec*, gpointer data) {
    auto* self = static_cast<Tray*>(data);
    if (self->on_embedded_changed_) self->on_embedded_changed_();
}

// Scales GTK's logical coordinates by the factor of the monitor under the icon's centre. At scale
// 2, an icon at (900, 0) sized 24 by 24 is looked up at (912, 12) and reported as {1800, 0, 48,
// 48}. Without a geometry, the icon area stays empty and the scale 1.
TrayEvent Tray::make_event(TrayClick click, const GdkEventButton* event) const {
    TrayEvent out{click, {}, std::nullopt};
    GdkScreen* screen = nullptr;
    GdkRectangle area{};
    GtkOrientation orientation;
    int scale = 1;
    if (gtk_status_icon_get_geometry(icon_.get(), &screen, &area, &orientation)) {
        GdkDisplay* display = screen ? gdk_screen_get_display(screen) : gdk_display_get_default();
        GdkMonitor* monitor = display ? gdk_display_get_monitor_at_point(display, area.x + area.width / 2,
                                                                         area.y + area.height / 2)
                                      : nullptr;
        if (monitor) scale = gdk_monitor_get_scale_factor(monitor);
        out.icon = {area.x * scale, area.y * scale, area.width * scale, area.height * scale};
    }
    // Scaled before the cast drops the fraction: 910.5 at scale 2 gives 1821, not 1820.
    if (event)
        out.pointer = std::make_pair(static_cast<int>(event->x_root * scale), static_cast<int>(event->y_root * scale));
    return out;
}

// GDK sends a double click as press, release, press, 2BUTTON_PRESS, release. With on_release
// reporting each left release, on_click gets Left, Double, Left.
gboolean Tray::on_press(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<Tray*>(data);
    if (event->button == 1 && event->type == GDK_2BUTTON_PRESS) {
        if (self->setup_.on_click) self->setup_.on_click(self->make_event(TrayClick::Double, event));
        return TRUE;
    }
    if (event->button == 3 && event->type == GDK_BUTTON_PRESS) {
        // The position function takes the icon as its user data, hence icon_ among the arguments.
        // The click is reported even when there is no menu.
        if (self->menu_)
            gtk_menu_popup(GTK_MENU(self->menu_.get()), nullptr, nullptr, gtk_status_icon_position_menu,
                           self->icon_.get(), event->button, event->time);
        if (self->setup_.on_click) self->setup_.on_click(self->make_event(TrayClick::Right, event));
        return TRUE;
    }
    // A plain left press is claimed but reported only on release; other presses are left to GTK.
    return event->button == 1;
}

gboolean Tray::on_release(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<Tray*>(data);
    if (event->button != 1) return FALSE;
    if (self->setup_.on_click) self->setup_.on_click(self->make_event(TrayClick::Left, event));
    return TRUE;
}

// Shared by all the entries; the id stored on the item tells which one was chosen.
void Tray::on_item(GtkMenuItem* item, gpointer data) {
    auto* self = static_cast<Tray*>(data);
    const char* id = tray_menu_item_id(item);
    if (id && self->setup_.on_menu) self->setup_.on_menu(id);
}

}  // namespace pf::platform::gtk
