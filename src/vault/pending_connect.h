// The process-wide slot of the running sign-in (empty at start).
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "base/guarded.h"

namespace pf::vault {

struct PendingConnect {
    // One-shot cancel: taken out of the slot when fired.
    std::optional<std::function<void()>> cancel;
    // The authorize address; empty until the sign-in has built it.
    std::string url;
};

Guarded<std::optional<PendingConnect>>& pending_connect();

}  // namespace pf::vault
