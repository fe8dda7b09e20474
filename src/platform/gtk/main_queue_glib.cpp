// The queue's default schedule: an idle source on the GLib default main
// context. A source the loop never runs frees its closure when it is removed.
#include <glib.h>

#include "platform/gtk/main_queue.h"

namespace pf::platform::gtk {
namespace {

void post_idle(std::function<void()> work) {
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer d) -> gboolean {
            (*static_cast<std::function<void()>*>(d))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(work)),
        [](gpointer d) { delete static_cast<std::function<void()>*>(d); });
}

}  // namespace

MainQueue::MainQueue() : MainQueue(post_idle) {}

}  // namespace pf::platform::gtk
