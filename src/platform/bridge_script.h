// The script injected at document start into the app's own pages: defines
// window.__PENNYFOLD__ (invoke, event, notification, window) and the drag
// areas. It speaks to the shell through one message handler with replies.
#pragma once
#include <string>

#include "platform/platform.h"

namespace pf::platform::detail {

inline constexpr const char* kMessageHandlerName = "pennyfold";

// label: the window the script is for (JSON-encoded into the script).
std::string bridge_script(const std::string& label);

// The script the shell evaluates to hand an event to the page: the event is
// JSON-encoded ({"event","payload","windowLabel"}), never spliced as text.
std::string event_dispatch_script(const std::string& event, const Json& payload,
                                  const std::string& window_label);

}  // namespace pf::platform::detail
