// The tray icon (XEmbed status icon) with its tooltip, clicks and menu.
#pragma once
#include <gtk/gtk.h>

#include <memory>

#include "platform/platform.h"

namespace pf::platform::gtk {

class Tray {
public:
    // fallback_icon: used when the tray record carries no picture (may be null).
    Tray(TraySetup setup, GdkPixbuf* fallback_icon);
    ~Tray();
    Tray(const Tray&) = delete;
    Tray& operator=(const Tray&) = delete;

private:
    static gboolean on_press(GtkStatusIcon* icon, GdkEventButton* event, gpointer self);
    static gboolean on_release(GtkStatusIcon* icon, GdkEventButton* event, gpointer self);
    static void on_item(GtkMenuItem* item, gpointer self);
    TrayEvent make_event(TrayClick click, const GdkEventButton* event) const;

    TraySetup setup_;
    GtkStatusIcon* icon_ = nullptr;
    GtkWidget* menu_ = nullptr;
};

// The tray's popup menu: one item per entry, each calling on_item(item, data)
// when chosen. The caller owns the result (free it with tray_menu_free); null
// when there are no items.
GtkWidget* tray_menu_new(const std::vector<TrayMenuItem>& items, GCallback on_item, gpointer data);
// The id of the entry a menu item of tray_menu_new stands for.
const char* tray_menu_item_id(GtkMenuItem* item);
void tray_menu_free(GtkWidget* menu);

// RGBA bytes -> pixbuf; null when the size does not match.
GdkPixbuf* pixbuf_from_rgba(const std::vector<std::uint8_t>& rgba, int width, int height);

}  // namespace pf::platform::gtk
