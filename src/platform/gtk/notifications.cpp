/*
 * Sends notifications through libnotify and tracks the shown ones in a map keyed by the repaired
 * title. show() starts libnotify when needed, then updates the tracked notification or makes and
 * wires a new one. An entry leaves through forget(), called when the server closes the
 * notification or when showing it fails. Callbacks carry a raw pointer to the owner, so the
 * destructor disconnects the closed handlers before it drops the references.
 */
#include "platform/gtk/notifications.h"

#include "platform/text.h"

namespace pf::platform::gtk {

Notifications::~Notifications() {
    for (auto& [title, n] : on_screen_) g_signal_handlers_disconnect_by_data(n.get(), this);
    on_screen_.clear();
    if (notify_is_initted()) notify_uninit();
}

Outcome<void> Notifications::show(const std::string& title, const std::string& body, GdkPixbuf* image) {
    if (!notify_is_initted() && !notify_init(setup_.app_name.c_str()))
        return Outcome<void>::fail("notifications are not available");
    // D-Bus strings must be valid UTF-8. The repaired title is also the key, so titles that repair
    // to the same text share one notification.
    const std::string summary = detail::valid_utf8(title);
    const std::string text = detail::escape_markup(detail::valid_utf8(body));
    const std::string icon = detail::valid_utf8(setup_.icon_name);
    const char* icon_or_none = icon.empty() ? nullptr : icon.c_str();
    const char* text_or_none = text.empty() ? nullptr : text.c_str();
    NotifyNotification* n = nullptr;
    if (auto it = on_screen_.find(summary); it != on_screen_.end()) {
        // Still on screen: the same notification again, so the server
        // replaces it in place.
        n = it->second.get();
        // This changes title, body and icon; the hint, action and closed handler set at creation
        // stay, so they must not be added again.
        notify_notification_update(n, summary.c_str(), text_or_none, icon_or_none);
    } else {
        Ref<NotifyNotification> made = adopt(notify_notification_new(summary.c_str(), text_or_none, icon_or_none));
        n = made.get();
        if (!setup_.desktop_entry.empty())
            notify_notification_set_hint_string(n, "desktop-entry", detail::valid_utf8(setup_.desktop_entry).c_str());
        notify_notification_add_action(n, "default", ("Open " + setup_.app_name).c_str(), on_default_action, this,
                                       nullptr);
        g_signal_connect(n, "closed", G_CALLBACK(on_closed), this);
        on_screen_.emplace(summary, std::move(made));
    }
    if (image) notify_notification_set_image_from_pixbuf(n, image);
    ErrorSlot err;
    if (notify_notification_show(n, err.out())) return Outcome<void>::ok();
    std::string why = err && err.get()->message ? err.get()->message : "the notification could not be shown";
    // A notification that failed to show is dropped, so the next one with this title is made new
    // instead of updating it.
    forget(n);
    return Outcome<void>::fail(why);
}

// Gone from the screen (expired, dismissed, clicked): the next of its kind
// is a new notification. Dropped once libnotify is done with the signal.
void Notifications::forget(NotifyNotification* n) {
    for (auto it = on_screen_.begin(); it != on_screen_.end(); ++it) {
        if (it->second.get() != n) continue;
        g_signal_handlers_disconnect_by_data(n, this);
        // The reference moves to the idle source, whose destroy notifier releases it in a later
        // turn of the main loop.
        auto* held = new Ref<NotifyNotification>(std::move(it->second));
        on_screen_.erase(it);
        g_idle_add_full(
            G_PRIORITY_DEFAULT_IDLE, [](gpointer) { return G_SOURCE_REMOVE; }, held,
            [](gpointer p) { delete static_cast<Ref<NotifyNotification>*>(p); });
        return;
    }
}

// The signal brings just the object, so forget() searches by pointer, not title.
void Notifications::on_closed(NotifyNotification* n, gpointer self) { static_cast<Notifications*>(self)->forget(n); }

void Notifications::on_default_action(NotifyNotification* n, char*, gpointer data) {
    auto* self = static_cast<Notifications*>(data);
    const char* token = notify_notification_get_activation_token(n);
    std::string activation = token ? detail::valid_utf8(token) : "";
    if (self->setup_.on_click) self->setup_.on_click(activation);
}

}  // namespace pf::platform::gtk
