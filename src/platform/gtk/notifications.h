// Desktop notifications as desktop apps send them (libnotify): the app's
// icon and .desktop entry named, so the desktop groups them and offers its
// per-app settings; a click (the default action) reported with the server's
// activation token; and one notification per kind (its title) on screen: a
// new one of a kind still shown replaces it (the server's replaces_id), so a
// burst never stacks up. Main thread only.
#pragma once
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <libnotify/notify.h>

#include <functional>
#include <map>
#include <string>

#include "base/outcome.h"
#include "platform/gtk/owned.h"

namespace pf::platform::gtk {

struct NotificationSetup {
    std::string app_name;        // "Pennyfold"
    std::string desktop_entry;   // the .desktop entry's name without ".desktop"; "" for none
    std::string icon_name;       // the icon theme's name of the app's icon; "" for none
    // A notification was clicked, with the server's activation token ("" for none).
    std::function<void(const std::string& activation_token)> on_click;
};

class Notifications {
public:
    explicit Notifications(NotificationSetup setup) : setup_(std::move(setup)) {}
    ~Notifications();
    Notifications(const Notifications&) = delete;
    Notifications& operator=(const Notifications&) = delete;

    // The body is shown as text (escaped for servers that read markup);
    // image: the picture beside it, or nullptr.
    Outcome<void> show(const std::string& title, const std::string& body, GdkPixbuf* image);

private:
    static void on_closed(NotifyNotification* n, gpointer self);
    static void on_default_action(NotifyNotification* n, char* action, gpointer self);
    void forget(NotifyNotification* n);

    NotificationSetup setup_;
    std::map<std::string, Ref<NotifyNotification>> on_screen_;  // by title
};

}  // namespace pf::platform::gtk
