// The check of a page's call against the page grants (shape in platform.h).
#pragma once
#include <string>

#include "base/outcome.h"
#include "platform/platform.h"

namespace pf::platform::detail {

struct Caller {
    std::string window;     // the calling window's label
    std::string webview;    // the calling web view's label (same as the window here)
    bool own_page = false;  // the page is served from the app's own origin
    std::string url;        // the page's address, for remote-origin patterns
};

// Ok when the call may go ahead; otherwise fails with the refusal naming op.
Outcome<void> check_platform_op(const Json& grants, const std::string& op, const Caller& caller);

// Shell commands: ok for the app's own pages, else fails with the refusal.
Outcome<void> check_command(const std::string& command, const Caller& caller);

}  // namespace pf::platform::detail
