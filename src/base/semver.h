// Semantic versions (major.minor.patch, optional pre-release and build
// metadata) and their precedence.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

struct SemVer {
    std::uint64_t major = 0, minor = 0, patch = 0;
    std::vector<std::string> pre;    // dot-separated identifiers, empty: a release
    std::vector<std::string> build;  // ignored for precedence

    bool operator==(const SemVer&) const = default;
};

// Strict form; none for anything else. Leading zeros in numbers are refused.
std::optional<SemVer> parse_semver(std::string_view text);
// The same after dropping any leading "v" characters.
std::optional<SemVer> parse_semver_loose(std::string_view text);
// The text without its leading "v" characters ("v0.3.0" -> "0.3.0").
std::string_view without_v(std::string_view text);

// Precedence: negative, zero or positive. A pre-release sorts before its
// release; numeric identifiers compare as numbers and sort before others;
// a shorter identifier list sorts first when the rest is equal. Build
// metadata does not count.
int compare_semver(const SemVer& a, const SemVer& b);

}  // namespace pf
