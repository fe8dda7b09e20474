// The script injected at document start into the app's own pages: the page
// bridge built from web/bridge (window.__PENNYFOLD__: invoke, event,
// notification, window, and the drag areas), started for one window. It speaks
// to the shell through one message handler with replies.
#pragma once
#include <string>

#include "platform/platform.h"

namespace pf::platform::detail {

inline constexpr const char* kMessageHandlerName = "pennyfold";
// The addresses the bridge's scripts run under, so their errors say where
// they come from.
inline constexpr const char* kBridgeSourceUrl = "pennyfold-shell:///bridge.js";
inline constexpr const char* kEventDispatchSourceUrl = "pennyfold-shell:///event.js";

// label: the window the script is for (JSON-encoded into the script).
std::string bridge_script(const std::string& label);

// The script the shell evaluates to hand an event to the page: the event is
// JSON-encoded ({"event","payload","windowLabel"}), never spliced as text.
std::string event_dispatch_script(const std::string& event, const Json& payload,
                                  const std::string& window_label);

}  // namespace pf::platform::detail
