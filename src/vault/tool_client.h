// The JSON-RPC tools/call client of the service's tool endpoint.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/outcome.h"

namespace pf::vault {

using Json = nlohmann::json;

// The answer's result (null when it has none); none when the service refused
// the access token (HTTP 401); or the FaultText.
using ToolOutcome = Outcome<std::optional<Json>>;

// One request with the given token (same id across connection retries).
ToolOutcome send_tool_call(const std::string& base, const std::string& access,
                           const std::string& tool, const Json& arguments);

// Gets a token, calls, and on a refused token renews once and calls again.
Outcome<Json> call_tool(const std::string& base, const std::string& tool, const Json& arguments);

// What an answer's message (none: it could not be read) of an HTTP status
// that carries answers means for the caller.
ToolOutcome tool_outcome_of(const std::optional<Json>& message, long status);

// The message answering request `id` among an event stream's data lines.
std::optional<Json> find_event_stream_message(const std::string& text, std::uint64_t id);

// The next id the process will use (test support; does not advance).
std::uint64_t peek_rpc_id();

}  // namespace pf::vault
