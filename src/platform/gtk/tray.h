// The tray icon (XEmbed status icon) with its tooltip, clicks and menu.
#pragma once
#include <gtk/gtk.h>

#include <functional>
#include <memory>

#include "platform/gtk/owned.h"
#include "platform/platform.h"

namespace pf::platform::gtk {

void tray_menu_free(GtkWidget* menu);
// A popup menu of tray_menu_new, destroyed with its owner.
using OwnedMenu = std::unique_ptr<GtkWidget, FreeWith<tray_menu_free>>;

class Tray {
public:
    // fallback_icon: used when the tray record carries no picture (may be null).
    // on_embedded_changed: an XEmbed tray took the icon in or let it go.
    Tray(TraySetup setup, GdkPixbuf* fallback_icon, std::function<void()> on_embedded_changed = {});
    ~Tray();
    Tray(const Tray&) = delete;
    Tray& operator=(const Tray&) = delete;

    // An XEmbed tray shows the icon now.
    bool embedded() const;
    // An XEmbed tray manager runs on the icon's screen (it embeds the icon
    // soon when it does); false off X11.
    bool manager_present() const;

private:
    static void on_embedded(GObject*, GParamSpec*, gpointer self);
    static gboolean on_press(GtkStatusIcon* icon, GdkEventButton* event, gpointer self);
    static gboolean on_release(GtkStatusIcon* icon, GdkEventButton* event, gpointer self);
    static void on_item(GtkMenuItem* item, gpointer self);
    TrayEvent make_event(TrayClick click, const GdkEventButton* event) const;

    TraySetup setup_;
    std::function<void()> on_embedded_changed_;
    Ref<GtkStatusIcon> icon_;
    OwnedMenu menu_;
};

// The tray's popup menu: one item per entry, each calling on_item(item, data)
// when chosen. The caller owns the result; null
// when there are no items.
OwnedMenu tray_menu_new(const std::vector<TrayMenuItem>& items, GCallback on_item, gpointer data);
// The id of the entry a menu item of tray_menu_new stands for.
const char* tray_menu_item_id(GtkMenuItem* item);

// RGBA bytes -> pixbuf; null when the size does not match.
Ref<GdkPixbuf> pixbuf_from_rgba(const std::vector<std::uint8_t>& rgba, int width, int height);

}  // namespace pf::platform::gtk
