// Adding a store: the add_store tool call with a loopback return address,
// the return listener on "/added", the link check of orvane_open_link, and
// orvane_add_cancel. The commands themselves are declared in commands.h.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace pf::vault {

// The text when it is a store handle (1 to 100 of a-z, 0-9, "-").
std::optional<std::string> valid_store_name(const std::optional<std::string>& text);

// Whether a refusal names the return keys as unknown: after the first
// "unrecognized key" (any letter case), "return_to" or "return_state".
bool return_keys_rejected(const std::string& text);

// Whether a query carries a non-empty "t".
bool link_has_token(const std::string& query);

// Whether `url` is the service's own link page (origin == base, path "/link",
// no user, password or fragment, a non-empty "t").
bool is_service_link(const std::string& url, const std::string& base);

// One accepted return on "/added".
struct StoreReturn {
    std::string result;               // added, already, home, declined, not_available, error
    std::optional<std::string> store; // a valid handle, or none
};

// Reads one request line of the return wait; none means "404 Not Found".
std::optional<StoreReturn> read_store_return(const std::string& request_line, const std::string& state,
                                             const std::string& base);

// The browser's page for an accepted return.
std::string store_return_page(const StoreReturn& got);

// The event payload {"result", "store"}.
nlohmann::json store_added_payload(const StoreReturn& got);

// The id of the attempt whose listener is current (test support).
std::optional<std::uint64_t> current_add_store_attempt();

}  // namespace pf::vault
