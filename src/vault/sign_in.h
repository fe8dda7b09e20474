// The sign-in: OAuth 2.0 authorization code with PKCE (S256) for a public
// client, the approval in the system browser and the return on the loopback
// address "/callback". orvane_connect itself is declared in commands.h.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace pf::vault {

inline constexpr std::size_t kMaxCodeBytes = 512;

// What the browser brought back.
struct SignInReturn {
    enum class Kind { Approved, Declined, NotOpen, Failed };
    Kind kind = Kind::Failed;
    std::string value;  // the code (Approved) or the service's error word (Failed)
};

// Reads one request line of the return wait: none means "404 Not Found" and
// the wait goes on.
std::optional<SignInReturn> read_sign_in_return(const std::string& request_line, const std::string& state,
                                                const std::string& issuer);

// The browser's page for a return.
std::string sign_in_page(const SignInReturn& got);

// The approval address with its query pairs in the fixed order.
std::string approval_address(const std::string& base, const std::string& client_id,
                             const std::string& redirect, const std::string& challenge,
                             const std::string& state);

// Empties the running sign-in's slot (unless its lock is poisoned); dropping
// the cancel wakes the sign-in as cancelled.
void clear_pending_connect();

}  // namespace pf::vault
