// Starts the system browser on an https address without waiting.
#pragma once
#include <string>

namespace pf {

// Empty on success; otherwise the failure text ("only https addresses are
// opened", or the system's text when the browser cannot be started).
std::string open_external(const std::string& url);

}  // namespace pf
