// REST calls under the tool endpoint (the visitor profile).
#pragma once
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/outcome.h"

namespace pf::vault {

struct RestResult {
    long status = 0;
    nlohmann::json answer;  // the parsed body, or null
};

// POSTs body to base + "/mcp" + path with a token from the provider; a 401 is
// renewed once.
Outcome<RestResult> call_rest(const std::string& base, const std::string& path,
                              const nlohmann::json& body);

}  // namespace pf::vault
