#include "platform/bridge_script.h"

#include <algorithm>

#include "platform/bridge_bundle.h"
#include "platform/platform.h"

namespace pf::platform::detail {
namespace {

// The page bridge is built from the same operation table as these names.
constexpr std::string_view kShellOperations[] = {
    kOpEventListen, kOpEventUnlisten, kOpEventEmit, kOpEventEmitTo,
    kOpNotificationIsPermissionGranted, kOpNotificationRequestPermission, kOpNotificationNotify,
    kOpWindowStartDragging, kOpWindowInternalToggleMaximize, kOpWindowToggleMaximize,
};
constexpr bool same_operations() {
    if (std::size(kShellOperations) != kBridgeOperations.size()) return false;
    for (std::string_view op : kShellOperations)
        if (std::find(kBridgeOperations.begin(), kBridgeOperations.end(), op) == kBridgeOperations.end())
            return false;
    return true;
}
static_assert(same_operations(), "the shell and web/bridge/operations.ts name different operations");
static_assert(kBridgeMessageHandler == kMessageHandlerName, "the bridge posts to another message handler");

}  // namespace

std::string bridge_script(const std::string& label) {
    Json config = {{"label", label}, {"dragAttribute", kDragAreaAttribute}};
    // Wrapped so the bundle's own name stays out of the page's globals; the
    // wrapper opens on the bundle's first line so its line numbers hold.
    return "(function () {" + std::string(kBridgeBundle) + "\nPennyfoldBridge.init(" +
           config.dump(-1, ' ', true, Json::error_handler_t::replace) + ");\n})();\n//# sourceURL=" +
           kBridgeSourceUrl + "\n";
}

std::string event_dispatch_script(const std::string& event, const Json& payload,
                                  const std::string& window_label) {
    Json message = {{"event", event}, {"payload", payload}, {"windowLabel", window_label}};
    // ASCII-only JSON is valid script text whatever the payload holds.
    return "window.__PENNYFOLD__&&window.__PENNYFOLD__.__dispatch(" +
           message.dump(-1, ' ', true, Json::error_handler_t::replace) + ");";
}

}  // namespace pf::platform::detail
