#include "platform/gtk/script_context.h"

#include <deque>
#include <utility>

#include "platform/gtk/owned.h"

namespace pf::platform::gtk {
namespace {

// One per process, as WebKit's context is; main thread only.
struct Known {
    Known() { g_weak_ref_init(&latest, nullptr); }
    GWeakRef latest;                                     // cleared when WebKit lets go of it
    std::deque<std::function<void(JSCContext*)>> waiting;  // for a page's value, in the order asked
    bool asking = false;
};

Known& known() {
    static Known* const k = new Known();  // lives as long as the process
    return *k;
}

void run_waiting(JSCContext* context) {
    auto now = std::move(known().waiting);
    known().waiting.clear();
    for (auto& work : now) work(context);
}

void on_page_value(GObject* source, GAsyncResult* result, gpointer) {
    ErrorSlot error;
    Ref<JSCValue> value(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, error.out()));
    known().asking = false;
    JSCContext* context = value ? jsc_value_get_context(value.get()) : nullptr;
    if (context) note_message_context(context);
    run_waiting(context);
}

}  // namespace

void note_message_context(JSCContext* context) { g_weak_ref_set(&known().latest, context); }

void with_script_context(WebKitWebView* view, std::function<void(JSCContext*)> work) {
    Known& k = known();
    if (k.waiting.empty()) {
        Ref<JSCContext> current(static_cast<JSCContext*>(g_weak_ref_get(&k.latest)));
        if (current) {
            work(current.get());
            return;
        }
    }
    k.waiting.push_back(std::move(work));
    if (k.asking) return;
    if (!view) {
        run_waiting(nullptr);
        return;
    }
    k.asking = true;
    webkit_web_view_evaluate_javascript(view, "0", -1, nullptr, nullptr, nullptr, on_page_value, nullptr);
}

}  // namespace pf::platform::gtk
