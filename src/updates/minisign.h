// Checks minisign signatures (Ed25519; "Ed" signs the file itself, "ED" its
// BLAKE2b-512 hash) together with the global signature over the trusted
// comment.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/outcome.h"

namespace pf::updates {

struct MinisignKey {
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 32> public_key{};
};

struct MinisignSignature {
    bool prehashed = false;  // "ED"
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 64> signature{};
    std::string trusted_comment;  // the text after "trusted comment: "
    std::array<std::uint8_t, 64> global_signature{};
};

// Both take the Base64 of a whole minisign file (the .pub or .minisig file).
Outcome<MinisignKey> parse_minisign_key(std::string_view base64_file);
Outcome<MinisignSignature> parse_minisign_signature(std::string_view base64_file);

// Verifies key id, the signature over `data` and the global signature over
// the trusted comment; answers the trusted comment, which is only then to be
// believed.
Outcome<std::string> verify_minisign(const MinisignKey& key, const MinisignSignature& sig,
                                     const std::vector<std::uint8_t>& data);

// The value of the trusted comment's tab-separated "version:" field.
std::optional<std::string> signed_version(std::string_view trusted_comment);

// The whole rule an update's installer must pass: a valid signature by the
// configured key and, when `require_signed_version`, a signed version equal
// (as semantic versions, leading "v"s ignored) to `announced_version`.
// Fails with the reason.
Outcome<void> check_update_signature(const std::string& pubkey_base64, const std::string& signature_base64,
                                     const std::vector<std::uint8_t>& data, bool require_signed_version,
                                     const std::string& announced_version);

}  // namespace pf::updates
