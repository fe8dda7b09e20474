// One page call's answer. WebKit hands the message handler a reply; the
// shell answers it once, on the main thread and in the order answers were
// given, or parks it with the page while nobody answers, so the page's
// Promise stays pending (a released reply would answer undefined). A page
// that goes away abandons what it has outstanding. A reply holds nothing of
// the message's script context: its answer is made when it is given, in the
// engine's context of that moment (script_context.h).
#pragma once
#include <webkit2/webkit2.h>

#include <memory>
#include <vector>

#include "platform/answer_once.h"
#include "platform/gtk/main_queue.h"
#include "platform/gtk/owned.h"
#include "platform/platform.h"

namespace pf::platform::gtk {

using OwnedReply = std::unique_ptr<WebKitScriptMessageReply, FreeWith<webkit_script_message_reply_unref>>;

class GtkReply;

// What one window's current page has outstanding. Main thread only.
struct PageLink {
    std::vector<std::weak_ptr<GtkReply>> pending;
    std::vector<OwnedReply> parked;  // dropped Replies: kept so the Promise stays pending
    WebKitWebView* view = nullptr;   // the window's, while it lives
    void abandon_all();
};

class GtkReply final : public Reply, public std::enable_shared_from_this<GtkReply> {
public:
    GtkReply(std::shared_ptr<MainQueue> queue, std::shared_ptr<PageLink> link, WebKitScriptMessageReply* wk);
    ~GtkReply() override;

    void resolve(const Json& value) override;
    void reject(const std::string& text) override;
    void on_abandon(std::function<void()> handler) override;

    // Main thread: the page went away.
    void abandon();

private:
    void finish(const Json& envelope);

    std::shared_ptr<MainQueue> queue_;
    std::shared_ptr<PageLink> link_;
    // Whoever takes state_ owns this reference from then on: the answer, the
    // abandoning page, or the page's parked list.
    WebKitScriptMessageReply* wk_;
    detail::AnswerOnce state_;
};

}  // namespace pf::platform::gtk
