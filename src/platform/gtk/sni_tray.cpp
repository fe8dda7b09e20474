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
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
// The menu server exports at this path and the Menu property names it, so both must use this
// constant.
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";

// GDBus checks incoming calls against this description before they reach on_method and
// on_property, so argument types there follow from it. A property added here also needs a branch
// in on_property.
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

// Gives a floating (width, height, bytes) tuple, or nullptr when scaling or conversion yields
// nothing. Size 24 gives (24, 24, bytes), whatever shape the source picture has.
GVariant* one_pixmap(GdkPixbuf* picture, int size) {
    Ref<GdkPixbuf> scaled = adopt(gdk_pixbuf_scale_simple(picture, size, size, GDK_INTERP_HYPER));
    if (!scaled) return nullptr;
    // The row stride goes along because a pixbuf may pad its rows, so width times channels need
    // not be the distance between them.
    std::vector<guchar> argb = argb_from_pixels(gdk_pixbuf_read_pixels(scaled.get()), size, size,
                                                gdk_pixbuf_get_rowstride(scaled.get()),
                                                gdk_pixbuf_get_n_channels(scaled.get()),
                                                gdk_pixbuf_get_has_alpha(scaled.get()));
    scaled.reset();
    if (argb.empty()) return nullptr;
    // The bytes are copied into the variant, so the local vector may go; "@ay" then takes over
    // this floating value.
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
    return g_variant_new("(ii@ay)", size, size, bytes);
}

}  // namespace

// The result is floating and never null: without a picture it is an empty array, and a size that
// fails is left out. The caller has to sink it.
GVariant* sni_pixmaps(GdkPixbuf* picture) {
    if (!picture) return empty_pixmaps();
    GVariantBuilder builder;
    // The full array type is given up front, so ending the builder works even when no entry was
    // added.
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
    for (int size : kPixmapSizes)
        if (GVariant* entry = one_pixmap(picture, size)) g_variant_builder_add_value(&builder, entry);
    return g_variant_builder_end(&builder);
}

// Each early return leaves the later parts unmade, so the destructor tests the handles before
// releasing them. Nothing is reported from here; the outcome reaches on_state_ after
// register_with_watcher().
SniTray::SniTray(const TraySetup& setup, GdkPixbuf* fallback_icon, std::function<void(SniState)> on_state)
    : setup_(setup), on_state_(std::move(on_state)) {
    Ref<GdkPixbuf> picture = pixbuf_from_rgba(setup_.icon_rgba, setup_.icon_width, setup_.icon_height);
    if (!picture) picture = share(fallback_icon);
    // Rendered once and kept: sinking turns the floating array into a reference of our own, which
    // on_property shares out on each read.
    pixmaps_.reset(g_variant_ref_sink(sni_pixmaps(picture.get())));
    picture.reset();

    cancel_ = adopt(g_cancellable_new());
    // The temporary ErrorSlot lives until the end of the full expression, so an error set by the
    // call is freed right after it.
    bus_ = adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, ErrorSlot().out()));
    if (!bus_) return;
    std::unique_ptr<GDBusNodeInfo, FreeWith<g_dbus_node_info_unref>> node(
        g_dbus_node_info_new_for_xml(kItemXml, nullptr));
    static const GDBusInterfaceVTable vtable = {on_method, on_property, nullptr, {}};
    // The session connection is shared within the process, and GDBus refuses a second object with
    // the same path and interface on it. A tray made while another still holds the path therefore
    // gets 0 here and stops.
    registration_ = g_dbus_connection_register_object(bus_.get(), kItemPath, node->interfaces[0], &vtable, this,
                                                      nullptr, ErrorSlot().out());
    // GDBus keeps its own reference to the interface description, so the parsed node is no longer
    // needed.
    node.reset();
    if (!registration_) return;

    // The menu the panel shows on a right click.
    menu_root_ = adopt(dbusmenu_menuitem_new());
    for (const auto& entry : setup_.menu) {
        Ref<DbusmenuMenuitem> item = adopt(dbusmenu_menuitem_new());
        dbusmenu_menuitem_property_set(item.get(), DBUSMENU_MENUITEM_PROP_LABEL,
                                       detail::valid_utf8(entry.text).c_str());
        // The item carries its own copy of the id, freed with it, so on_menu_item can name the
        // entry without an index into the setup.
        g_object_set_data_full(G_OBJECT(item.get()), "pf-id", g_strdup(entry.id.c_str()), g_free);
        g_signal_connect(item.get(), DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED, G_CALLBACK(on_menu_item), this);
        dbusmenu_menuitem_child_append(menu_root_.get(), item.get());
    }
    // The object and the menu are exported before the name is requested, so a panel that learns
    // the name can read both at once.
    menu_server_ = adopt(dbusmenu_server_new(kMenuPath));
    dbusmenu_server_set_root(menu_server_.get(), menu_root_.get());

    // A name of our own, unique per process and per tray.
    static unsigned serial = 0;
    // The first tray of process 4242 gets "org.kde.StatusNotifierItem-4242-1", and a later one in
    // the same process ends in "-2".
    bus_name_ = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    // The answer comes later through the main loop. With DO_NOT_QUEUE a name already taken leads
    // to on_name_lost instead of a place in the queue.
    name_owner_ = g_bus_own_name_on_connection(bus_.get(), bus_name_.c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
                                               on_name_acquired, on_name_lost, this, nullptr);

    // A panel starting or stopping while the watcher runs: the watcher's
    // host signals, or a change of its IsStatusNotifierHostRegistered.
    host_signals_ = g_dbus_connection_signal_subscribe(bus_.get(), kWatcherName, kWatcherName, nullptr, kWatcherPath,
                                                       nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_watcher_signal, this,
                                                       nullptr);
    // The first argument of PropertiesChanged is the interface whose properties changed; passing
    // the watcher's name there as a filter keeps out changes of other interfaces.
    host_properties_ = g_dbus_connection_signal_subscribe(bus_.get(), kWatcherName, "org.freedesktop.DBus.Properties",
                                                          "PropertiesChanged", kWatcherPath, kWatcherName,
                                                          G_DBUS_SIGNAL_FLAGS_NONE, on_watcher_signal, this,
                                                          nullptr);
}

SniTray::~SniTray() {
    // In this order: pending calls cancelled first, the bus connection last.
    if (cancel_) {
        // Pending calls still deliver their callbacks after this, with a cancelled error and a
        // dangling data pointer. That is why those callbacks test for this error before they touch
        // the tray.
        g_cancellable_cancel(cancel_.get());
        cancel_.reset();
    }
    if (host_signals_) g_dbus_connection_signal_unsubscribe(bus_.get(), host_signals_);
    if (host_properties_) g_dbus_connection_signal_unsubscribe(bus_.get(), host_properties_);
    if (name_owner_) g_bus_unown_name(name_owner_);
    if (registration_) g_dbus_connection_unregister_object(bus_.get(), registration_);
    menu_server_.reset();
    if (menu_root_) {
        // Menu items are reference counted and could outlive the tray if something else holds
        // them, so their handlers, which carry this pointer, are cut first.
        for (GList* c = dbusmenu_menuitem_get_children(menu_root_.get()); c; c = c->next)
            g_signal_handlers_disconnect_by_data(c->data, this);
        menu_root_.reset();
    }
    popup_.reset();
    pixmaps_.reset();
    bus_.reset();
}

// May be called again, for instance for a new watcher. Clearing registered_ makes on_host_answer
// ignore a reply that belongs to the earlier registration. If the bus name is not owned yet, the
// wish is kept in register_wanted_ and on_name_acquired sends it.
void SniTray::register_with_watcher() {
    registered_ = false;
    if (!ok()) {
        if (on_state_) on_state_(SniState::Refused);
        return;
    }
    register_wanted_ = true;
    if (name_owned_) send_registration();
}

void SniTray::send_registration() {
    // Cleared before the call, so acquiring the name again later does not repeat a registration
    // already sent.
    register_wanted_ = false;
    g_dbus_connection_call(bus_.get(), kWatcherName, kWatcherPath, kWatcherName,
                           "RegisterStatusNotifierItem", g_variant_new("(s)", bus_name_.c_str()), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, cancel_.get(), on_registered, this);
}

// Success is not reported yet: a watcher can accept the item while no panel is there to draw it,
// so read_host() decides between Shown and NoHost. A failed call is reported as Refused.
void SniTray::on_registered(GObject* source, GAsyncResult* result, gpointer data) {
    ErrorSlot error;
    OwnedVariant reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, error.out()));
    if (error.matches(G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;  // the tray is gone
    auto* self = static_cast<SniTray*>(data);
    self->registered_ = reply != nullptr;
    if (self->registered_) self->read_host();
    else if (self->on_state_) self->on_state_(SniState::Refused);
}

void SniTray::read_host() {
    // The expected type "(v)" makes GDBus turn a reply of another shape into an error, so
    // on_host_answer can unpack it without a check.
    g_dbus_connection_call(bus_.get(), kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
                           g_variant_new("(ss)", kWatcherName, "IsStatusNotifierHostRegistered"),
                           G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1, cancel_.get(), on_host_answer, this);
}

void SniTray::on_host_answer(GObject* source, GAsyncResult* result, gpointer data) {
    ErrorSlot error;
    OwnedVariant reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, error.out()));
    if (error.matches(G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;  // the tray is gone
    auto* self = static_cast<SniTray*>(data);
    // A watcher without the property is taken at its word that the item shows.
    bool host = true;
    // A reply holding false gives NoHost. A failed read, or a value that is not a boolean, leaves
    // host true and gives Shown.
    if (reply) {
        GVariant* inner = nullptr;
        g_variant_get(reply.get(), "(v)", &inner);
        // Unpacking "v" hands back a new reference, which this owner releases.
        OwnedVariant value(inner);
        if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_BOOLEAN)) host = g_variant_get_boolean(value.get());
    }
    if (!self->registered_) return;  // registering again: its own answer follows
    if (self->on_state_) self->on_state_(host ? SniState::Shown : SniState::NoHost);
}

// The signal's own content is not read; it just prompts a new question to the watcher.
// PropertiesChanged may concern another property, so on_state_ can receive the same state several
// times.
void SniTray::on_watcher_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal,
                                GVariant*, gpointer data) {
    auto* self = static_cast<SniTray*>(data);
    const std::string name = signal;
    if (name != "StatusNotifierHostRegistered" && name != "StatusNotifierHostUnregistered" &&
        name != "PropertiesChanged")
        return;
    // While unregistered there is nothing to ask, since a successful registration reads the host
    // itself.
    if (self->registered_) self->read_host();
}

void SniTray::on_name_acquired(GDBusConnection*, const gchar*, gpointer data) {
    auto* self = static_cast<SniTray*>(data);
    self->name_owned_ = true;
    if (self->register_wanted_) self->send_registration();
}

void SniTray::on_name_lost(GDBusConnection*, const gchar*, gpointer data) {
    auto* self = static_cast<SniTray*>(data);
    // Taken before the flag is cleared, to tell two cases apart: a name never obtained while a
    // registration waits is reported as Refused, but a name lost after it was owned is not
    // reported here.
    const bool was_waiting = !self->name_owned_ && self->register_wanted_;
    self->name_owned_ = false;
    // Without its name no watcher can reach the item.
    if (was_waiting && self->on_state_) self->on_state_(SniState::Refused);
}

void SniTray::on_method(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                        GVariant* params, GDBusMethodInvocation* call, gpointer data) {
    auto* self = static_cast<SniTray*>(data);
    const std::string name = method;
    // Scroll carries an integer and a string, so it must leave before the "(ii)" unpacking below,
    // which fits the other three methods.
    if (name == "Scroll") {
        g_dbus_method_invocation_return_value(call, nullptr);
        return;
    }
    gint32 x = 0, y = 0;
    g_variant_get(params, "(ii)", &x, &y);
    // Each call needs exactly one answer, here an empty one. It is given before the handlers run,
    // so the panel does not wait for a menu or the click handler; SecondaryActivate gets the
    // answer and nothing more.
    g_dbus_method_invocation_return_value(call, nullptr);
    // The panel gives the point of the click, not the icon's rectangle, in
    // a unit of its own choosing: the shell reads it.
    TrayEvent event{TrayClick::Left, {}, std::nullopt, std::make_pair(int(x), int(y))};
    if (name == "Activate") {
        if (self->setup_.on_click) self->setup_.on_click(event);
    } else if (name == "ContextMenu") {
        // The menu is opened first, then the same event is reported as a right click.
        self->pop_up_menu(x, y);
        event.click = TrayClick::Right;
        if (self->setup_.on_click) self->setup_.on_click(event);
    }
}

// GDBus takes over the returned value, floating or not. Returning null requires the error to be
// set.
GVariant* SniTray::on_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                               GError** error, gpointer data) {
    auto* self = static_cast<SniTray*>(data);
    const std::string p = name;
    const char* app_name = g_get_application_name();
    // The application name comes first and the tooltip stands in when there is none; either is
    // repaired, as D-Bus strings must be UTF-8.
    const std::string title = detail::valid_utf8(app_name ? app_name : self->setup_.tooltip);
    if (p == "Category") return g_variant_new_string("ApplicationStatus");
    if (p == "Id") return g_variant_new_string(g_get_prgname() ? g_get_prgname() : title.c_str());
    if (p == "Title") return g_variant_new_string(title.c_str());
    if (p == "Status") return g_variant_new_string("Active");
    if (p == "WindowId") return g_variant_new_int32(0);
    // The extra reference is the one GDBus consumes; without it, a read would use up the tray's
    // own and leave pixmaps_ dangling.
    if (p == "IconPixmap") return g_variant_ref(self->pixmaps_.get());
    if (p == "OverlayIconPixmap" || p == "AttentionIconPixmap") return empty_pixmaps();
    // Looked up on each read, so a change in the icon theme shows the next time a panel asks.
    if (p == "IconName") return g_variant_new_string(self->icon_name().c_str());
    if (p == "IconThemePath" || p == "OverlayIconName" || p == "AttentionIconName" || p == "AttentionMovieName")
        return g_variant_new_string("");
    // The fields are icon name, icon pixmaps, title and description; the tooltip text goes in as
    // the title.
    if (p == "ToolTip")
        return g_variant_new("(s@a(iiay)ss)", "", empty_pixmaps(), detail::valid_utf8(self->setup_.tooltip).c_str(),
                             "");
    // False tells panels that a left click should call Activate rather than open the menu.
    if (p == "ItemIsMenu") return g_variant_new_boolean(FALSE);
    if (p == "Menu") return g_variant_new_object_path(kMenuPath);
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", name);
    return nullptr;
}

// Panels draw a themed icon sharp at their own size and scale, and fall back
// on the pixmaps without one; named only where the theme has it (installed),
// since some panels draw nothing for a name they cannot find.
std::string SniTray::icon_name() const {
    const std::string& name = setup_.icon_name;
    if (name.empty()) return "";
    // GTK has no default theme without a default screen; the name is then empty and panels use the
    // pixmaps.
    GtkIconTheme* theme = gtk_icon_theme_get_default();
    return theme && gtk_icon_theme_has_icon(theme, name.c_str()) ? detail::valid_utf8(name) : "";
}

void SniTray::on_menu_item(DbusmenuMenuitem* item, guint, gpointer data) {
    auto* self = static_cast<SniTray*>(data);
    const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "pf-id"));
    if (id && self->setup_.on_menu) self->setup_.on_menu(id);
}

// The counterpart of on_menu_item for the GTK menu: both pass the entry's id to on_menu, so the
// shell need not know which menu was used.
void SniTray::on_popup_item(GtkMenuItem* item, gpointer data) {
    auto* self = static_cast<SniTray*>(data);
    const char* id = tray_menu_item_id(item);
    if (id && self->setup_.on_menu) self->setup_.on_menu(id);
}

// Panels that do not read the exported menu ask the item to show it itself.
void SniTray::pop_up_menu(int x, int y) {
    // Built at the first request and reused for later ones.
    if (!popup_) popup_ = tray_menu_new(setup_.menu, G_CALLBACK(on_popup_item), this);
    if (!popup_) return;
    // Kept in a member because GTK holds on to the position function and its data, and may call it
    // again after this method has returned.
    popup_at_ = {x, y};
    auto at_point = [](GtkMenu*, gint* px, gint* py, gboolean* push_in, gpointer p) {
        *px = static_cast<GdkPoint*>(p)->x;
        *py = static_cast<GdkPoint*>(p)->y;
        *push_in = TRUE;
    };
    // Button 0 says that no mouse press opened the menu. The request came over D-Bus, so there may
    // be no current event, and the time is then GDK_CURRENT_TIME.
    gtk_menu_popup(GTK_MENU(popup_.get()), nullptr, nullptr, at_point, &popup_at_, 0, gtk_get_current_event_time());
}

}  // namespace pf::platform::gtk
