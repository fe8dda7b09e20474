/*
 * Passes https addresses to the system browser; the prefix must match in lower case.
 */
#include "shell/base/open_external.h"

#include "platform/platform.h"

namespace pf {

std::string open_external(const std::string& url) {
    if (url.rfind("https://", 0) != 0) return "only https addresses are opened";
    return platform::open_browser(url);
}

}  // namespace pf
