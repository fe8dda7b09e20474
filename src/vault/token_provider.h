// The token endpoint, revocation and the token provider.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "base/outcome.h"
#include "vault/stored_connection.h"

namespace pf::vault {

inline constexpr std::uint64_t kRenewMarginS = 120;
inline constexpr std::uint64_t kMinLifetimeS = 60;

struct TokenSet {
    std::string access_token;
    std::uint64_t expires_in = 0;
    std::string refresh_token;
    std::string scope;  // "" when absent
};

// Strict reading of a 2xx token answer.
std::optional<TokenSet> read_token_set(const std::string& body);

// The tokens; none when the service refused the grant itself (400 or 401
// with invalid_grant or invalid_client); or the FaultText.
using TokenOutcome = Outcome<std::optional<TokenSet>>;

// One form POST to base + "/token" (up to 3 attempts while no connection can
// be made). Takes no lock.
TokenOutcome token_request(const std::string& base, const std::string& form);

Conn conn_from_tokens(const std::string& client_id, const TokenSet& tokens);

// Tells the service the refresh token is done with; never fails, no retry.
void revoke_token(const std::string& base, const Conn& conn);

// The access token to use (renewed under CONNECTION when fewer than 120 s
// remain, or when `rejected` is the stored token), or a FaultText.
Outcome<std::string> valid_access_token(const std::string& base,
                                        const std::optional<std::string>& rejected);

}  // namespace pf::vault
