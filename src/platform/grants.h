// The check of a page's call against the page grants (shape in platform.h).
#pragma once
#include <optional>
#include <string>

#include "platform/platform.h"

namespace pf::platform::detail {

struct Caller {
    std::string window;     // the calling window's label
    std::string webview;    // the calling web view's label (same as the window here)
    bool own_page = false;  // the page is served from the app's own origin
    std::string url;        // the page's address, for remote-origin patterns
};

// nullopt when the call may go ahead; otherwise the refusal text naming op.
std::optional<std::string> check_platform_op(const Json& grants, const std::string& op,
                                             const Caller& caller);

// Shell commands: nullopt for the app's own pages, else the refusal text.
std::optional<std::string> check_command(const std::string& command, const Caller& caller);

}  // namespace pf::platform::detail
