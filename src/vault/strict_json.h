// JSON reading for records with a fixed shape: a member named twice at the
// top level, or anything but white space after the value, means "not this
// record". Neither takes a text with a NUL byte or a byte-order mark; both
// read a lone surrogate escape in a string as U+FFFD and a number beyond the
// range of a double (1e400) as null.
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace pf::vault {

// The top-level object of text, or none (not JSON, not an object, a
// duplicate top-level member, trailing text).
std::optional<nlohmann::json> parse_strict_object(const std::string& text);

// Any JSON value, or none; invalid UTF-8 must already have been replaced.
std::optional<nlohmann::json> parse_json(const std::string& text);

}  // namespace pf::vault
