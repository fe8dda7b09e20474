#include "platform/gtk/page_reply.h"

#include "platform/gtk/script_context.h"
#include "platform/text.h"

namespace pf::platform::gtk {

GtkReply::GtkReply(std::shared_ptr<MainQueue> queue, std::shared_ptr<PageLink> link, WebKitScriptMessageReply* wk)
    : queue_(std::move(queue)), link_(std::move(link)), wk_(webkit_script_message_reply_ref(wk)) {}

GtkReply::~GtkReply() {
    // Unanswered: park the reply with the page so its Promise stays
    // pending (a released reply would answer undefined).
    WebKitScriptMessageReply* wk = state_.taken() ? nullptr : wk_;
    if (!wk) return;
    queue_->post([wk, link = link_] { link->parked.emplace_back(wk); });
}

void GtkReply::resolve(const Json& value) { finish(Json{{"ok", true}, {"v", value}}); }
void GtkReply::reject(const std::string& text) { finish(Json{{"ok", false}, {"e", detail::valid_utf8(text)}}); }
void GtkReply::on_abandon(std::function<void()> handler) { state_.on_abandon(std::move(handler)); }

void GtkReply::abandon() {
    if (state_.abandon()) OwnedReply(wk_).reset();
}

void GtkReply::finish(const Json& envelope) {
    if (!state_.take()) return;
    WebKitScriptMessageReply* wk = wk_;
    std::string text = envelope.dump(-1, ' ', false, Json::error_handler_t::replace);
    // Posted even on the main thread, so answers keep the order they were given in.
    queue_->post([wk, link = link_, text = std::move(text)]() mutable {
        with_script_context(link->view, [wk, text = std::move(text)](JSCContext* context) {
            OwnedReply answered(wk);
            Ref<JSCValue> value;
            if (context) {
                JSCException* before = jsc_context_get_exception(context);
                value.reset(jsc_value_new_from_json(context, text.c_str()));
                // The context is the engine's: a failure of ours is not left in it.
                if (jsc_context_get_exception(context) != before) {
                    jsc_context_clear_exception(context);
                    value.reset();
                }
            }
            if (value) webkit_script_message_reply_return_value(answered.get(), value.get());
            else webkit_script_message_reply_return_error_message(answered.get(), "the shell's answer could not be made");
        });
    });
}

void PageLink::abandon_all() {
    auto pending_now = std::move(pending);
    pending.clear();
    for (auto& weak : pending_now)
        if (auto reply = weak.lock()) reply->abandon();
    parked.clear();
}

}  // namespace pf::platform::gtk
