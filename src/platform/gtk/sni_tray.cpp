// gtk_menu_popup is deprecated, but the only way to open a menu at a point
// the panel names without an event of our own.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include "platform/gtk/sni_tray.h"

#include <libdbusmenu-glib/dbusmenu-glib.h>
#include <unistd.h>

#include "platform/gtk/argb_pixels.h"
#include "platform/gtk/tray.h"
#include "platform/text.h"

namespace pf::platform::gtk {

namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";

constexpr const char* kItemXml = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

// Panels draw tray icons from 16 px (classic panels) to 64 px (HiDPI docks)
// and pick the nearest entry, so these cover them without blurry rescaling.
constexpr int kPixmapSizes[] = {16, 22, 24, 32, 48, 64};

GVariant* empty_pixmaps() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

GVariant* one_pixmap(GdkPixbuf* picture, int size) {
    GdkPixbuf* scaled = gdk_pixbuf_scale_simple(picture, size, size, GDK_INTERP_HYPER);
    if (!scaled) return nullptr;
    std::vector<guchar> argb =
        argb_from_pixels(gdk_pixbuf_read_pixels(scaled), size, size, gdk_pixbuf_get_rowstride(scaled),
                         gdk_pixbuf_get_n_channels(scaled), gdk_pixbuf_get_has_alpha(scaled));
    g_object_unref(scaled);
    if (argb.empty()) return nullptr;
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
    return g_variant_new("(ii@ay)", size, size, bytes);
}

}  // namespace

GVariant* sni_pixmaps(GdkPixbuf* picture) {
    if (!picture) return empty_pixmaps();
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
    for (int size : kPixmapSizes)
        if (GVariant* entry = one_pixmap(picture, size)) g_variant_builder_add_value(&builder, entry);
    return g_variant_builder_end(&builder);
}

SniTray::SniTray(const TraySetup& setup, GdkPixbuf* fallback_icon, std::function<void(bool)> on_registered)
    : setup_(setup), on_registered_(std::move(on_registered)) {
    GdkPixbuf* picture = pixbuf_from_rgba(setup_.icon_rgba, setup_.icon_width, setup_.icon_height);
    if (!picture && fallback_icon) picture = GDK_PIXBUF(g_object_ref(fallback_icon));
    pixmaps_ = g_variant_ref_sink(sni_pixmaps(picture));
    if (picture) g_object_unref(picture);

    cancel_ = g_cancellable_new();
    GError* error = nullptr;
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus_) {
        g_clear_error(&error);
        return;
    }
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kItemXml, nullptr);
    static const GDBusInterfaceVTable vtable = {on_method, on_property, nullptr, {}};
    registration_ = g_dbus_connection_register_object(bus_, kItemPath, node->interfaces[0], &vtable, this,
                                                      nullptr, &error);
    g_dbus_node_info_unref(node);
    if (!registration_) {
        g_clear_error(&error);
        return;
    }

    // The menu the panel shows on a right click.
    menu_root_ = dbusmenu_menuitem_new();
    for (const auto& entry : setup_.menu) {
        DbusmenuMenuitem* item = dbusmenu_menuitem_new();
        dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL, detail::valid_utf8(entry.text).c_str());
        g_object_set_data_full(G_OBJECT(item), "pf-id", g_strdup(entry.id.c_str()), g_free);
        g_signal_connect(item, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED, G_CALLBACK(on_menu_item), this);
        dbusmenu_menuitem_child_append(menu_root_, item);
        g_object_unref(item);
    }
    menu_server_ = dbusmenu_server_new(kMenuPath);
    dbusmenu_server_set_root(menu_server_, menu_root_);

    // A name of our own, unique per process and per tray.
    static unsigned serial = 0;
    bus_name_ = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    name_owner_ = g_bus_own_name_on_connection(bus_, bus_name_.c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
                                               on_name_acquired, on_name_lost, this, nullptr);
}

SniTray::~SniTray() {
    if (cancel_) {
        g_cancellable_cancel(cancel_);
        g_object_unref(cancel_);
    }
    if (name_owner_) g_bus_unown_name(name_owner_);
    if (registration_) g_dbus_connection_unregister_object(bus_, registration_);
    if (menu_server_) g_object_unref(menu_server_);
    if (menu_root_) {
        for (GList* c = dbusmenu_menuitem_get_children(menu_root_); c; c = c->next)
            g_signal_handlers_disconnect_by_data(c->data, this);
        g_object_unref(menu_root_);
    }
    tray_menu_free(popup_);
    if (pixmaps_) g_variant_unref(pixmaps_);
    if (bus_) g_object_unref(bus_);
}

void SniTray::register_with_watcher() {
    if (!ok()) {
        if (on_registered_) on_registered_(false);
        return;
    }
    register_wanted_ = true;
    if (name_owned_) send_registration();
}

void SniTray::send_registration() {
    register_wanted_ = false;
    g_dbus_connection_call(bus_, kWatcherName, "/StatusNotifierWatcher", kWatcherName,
                           "RegisterStatusNotifierItem", g_variant_new("(s)", bus_name_.c_str()), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, cancel_, on_registered, this);
}

void SniTray::on_registered(GObject* source, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply) g_variant_unref(reply);
    const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    g_clear_error(&error);
    if (cancelled) return;  // the tray is gone
    auto* self = static_cast<SniTray*>(data);
    if (self->on_registered_) self->on_registered_(reply != nullptr);
}

void SniTray::on_name_acquired(GDBusConnection*, const gchar*, gpointer data) {
    auto* self = static_cast<SniTray*>(data);
    self->name_owned_ = true;
    if (self->register_wanted_) self->send_registration();
}

void SniTray::on_name_lost(GDBusConnection*, const gchar*, gpointer data) {
    auto* self = static_cast<SniTray*>(data);
    const bool was_waiting = !self->name_owned_ && self->register_wanted_;
    self->name_owned_ = false;
    // Without its name no watcher can reach the item.
    if (was_waiting && self->on_registered_) self->on_registered_(false);
}

void SniTray::on_method(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                        GVariant* params, GDBusMethodInvocation* call, gpointer data) {
    auto* self = static_cast<SniTray*>(data);
    const std::string name = method;
    if (name == "Scroll") {
        g_dbus_method_invocation_return_value(call, nullptr);
        return;
    }
    gint32 x = 0, y = 0;
    g_variant_get(params, "(ii)", &x, &y);
    g_dbus_method_invocation_return_value(call, nullptr);
    // The panel gives the point of the click, not the icon's rectangle: the
    // point stands in for the icon.
    TrayEvent event{TrayClick::Left, {x, y, 0, 0}, std::make_pair(int(x), int(y))};
    if (name == "Activate") {
        if (self->setup_.on_click) self->setup_.on_click(event);
    } else if (name == "ContextMenu") {
        self->pop_up_menu(x, y);
        event.click = TrayClick::Right;
        if (self->setup_.on_click) self->setup_.on_click(event);
    }
}

GVariant* SniTray::on_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                               GError** error, gpointer data) {
    auto* self = static_cast<SniTray*>(data);
    const std::string p = name;
    const char* app_name = g_get_application_name();
    const std::string title = detail::valid_utf8(app_name ? app_name : self->setup_.tooltip);
    if (p == "Category") return g_variant_new_string("ApplicationStatus");
    if (p == "Id") return g_variant_new_string(g_get_prgname() ? g_get_prgname() : title.c_str());
    if (p == "Title") return g_variant_new_string(title.c_str());
    if (p == "Status") return g_variant_new_string("Active");
    if (p == "WindowId") return g_variant_new_int32(0);
    if (p == "IconPixmap") return g_variant_ref(self->pixmaps_);
    if (p == "OverlayIconPixmap" || p == "AttentionIconPixmap") return empty_pixmaps();
    if (p == "IconName" || p == "IconThemePath" || p == "OverlayIconName" || p == "AttentionIconName" ||
        p == "AttentionMovieName")
        return g_variant_new_string("");
    if (p == "ToolTip")
        return g_variant_new("(s@a(iiay)ss)", "", empty_pixmaps(), detail::valid_utf8(self->setup_.tooltip).c_str(),
                             "");
    if (p == "ItemIsMenu") return g_variant_new_boolean(FALSE);
    if (p == "Menu") return g_variant_new_object_path(kMenuPath);
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", name);
    return nullptr;
}

void SniTray::on_menu_item(DbusmenuMenuitem* item, guint, gpointer data) {
    auto* self = static_cast<SniTray*>(data);
    const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "pf-id"));
    if (id && self->setup_.on_menu) self->setup_.on_menu(id);
}

void SniTray::on_popup_item(GtkMenuItem* item, gpointer data) {
    auto* self = static_cast<SniTray*>(data);
    const char* id = tray_menu_item_id(item);
    if (id && self->setup_.on_menu) self->setup_.on_menu(id);
}

// Panels that do not read the exported menu ask the item to show it itself.
void SniTray::pop_up_menu(int x, int y) {
    if (!popup_) popup_ = tray_menu_new(setup_.menu, G_CALLBACK(on_popup_item), this);
    if (!popup_) return;
    popup_at_ = {x, y};
    auto at_point = [](GtkMenu*, gint* px, gint* py, gboolean* push_in, gpointer p) {
        *px = static_cast<GdkPoint*>(p)->x;
        *py = static_cast<GdkPoint*>(p)->y;
        *push_in = TRUE;
    };
    gtk_menu_popup(GTK_MENU(popup_), nullptr, nullptr, at_point, &popup_at_, 0, gtk_get_current_event_time());
}

}  // namespace pf::platform::gtk
