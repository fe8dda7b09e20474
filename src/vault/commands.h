// The bodies of the service connection's page commands. The dispatcher reads
// the arguments and calls these; failures are FaultTexts ("word: message").
// Task bodies block until done and run on a runtime task of their own.
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/drop_signal.h"
#include "base/outcome.h"

namespace pf::vault {

using Json = nlohmann::json;

// Tasks.
Outcome<Json> orvane_call(const std::optional<std::string>& store, const std::string& tool,
                          const std::optional<Json>& args);
Outcome<Json> orvane_add_store(const std::optional<std::string>& store, DropSignalPtr dropped);
Outcome<Json> orvane_profile(const std::string& store, const std::string& visitor);
Outcome<Json> orvane_connect(DropSignalPtr dropped);
Outcome<Json> orvane_recheck();
Outcome<Json> orvane_disconnect();
Outcome<Json> orvane_status();

// At once (event-loop thread).
Outcome<Json> orvane_open_link(const std::string& url);
Outcome<Json> orvane_add_cancel();

}  // namespace pf::vault
