/*
 * Turns version text into comparable parts and orders them. parse_semver peels the text from the
 * right: build metadata after the first '+', then the pre-release after the first '-', then the
 * three numbers, and one bad piece fails the whole parse. compare_semver leans on that validation,
 * because compare_identifier ranks numbers by their length.
 */
#include "base/semver.h"

#include <algorithm>
#include <charconv>

namespace pf {
namespace {

bool all_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ident_char(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// Digits are checked first, so from_chars can fail only on overflow: 18446744073709551616 gives
// nullopt rather than a wrapped value. "0" passes, "01" does not.
std::optional<std::uint64_t> number(std::string_view s) {
    if (!all_digits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
    std::uint64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Splits at dots and refuses empty parts, so "a..b", "a." and "" all fail. With numeric_rule, "01"
// is refused but "0" and "01a" pass; build metadata is read without that rule.
std::optional<std::vector<std::string>> identifiers(std::string_view s, bool numeric_rule) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = s.find('.', start);
        std::string_view part = s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (part.empty() || !std::all_of(part.begin(), part.end(), ident_char)) return std::nullopt;
        if (numeric_rule && all_digits(part) && part.size() > 1 && part[0] == '0') return std::nullopt;
        out.emplace_back(part);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return out;
}

// Comparing digits as text avoids any overflow: "9" sorts before "10" by length, and at equal
// length text order is number order.
int compare_identifier(const std::string& a, const std::string& b) {
    const bool an = all_digits(a), bn = all_digits(b);
    if (an && bn) {
        // No leading zeros, so the longer one is the larger number.
        if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
        return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    }
    if (an != bn) return an ? -1 : 1;
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

std::optional<SemVer> parse_semver(std::string_view text) {
    SemVer v;
    std::string_view core = text;
    // The build part is cut off first because it may hold hyphens: in "1.0.0+a-b" the '-' must not
    // start a pre-release.
    std::size_t plus = core.find('+');
    if (plus != std::string_view::npos) {
        auto build = identifiers(core.substr(plus + 1), false);
        if (!build) return std::nullopt;
        v.build = *build;
        core = core.substr(0, plus);
    }
    std::size_t dash = core.find('-');
    if (dash != std::string_view::npos) {
        auto pre = identifiers(core.substr(dash + 1), true);
        if (!pre) return std::nullopt;
        v.pre = *pre;
        core = core.substr(0, dash);
    }
    std::uint64_t* fields[3] = {&v.major, &v.minor, &v.patch};
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        std::size_t dot = core.find('.', start);
        if ((i < 2) == (dot == std::string_view::npos)) return std::nullopt;
        auto n = number(core.substr(start, i < 2 ? dot - start : std::string_view::npos));
        if (!n) return std::nullopt;
        *fields[i] = *n;
        start = dot + 1;
    }
    return v;
}

std::string_view without_v(std::string_view text) {
    while (!text.empty() && text.front() == 'v') text.remove_prefix(1);
    return text;
}

std::optional<SemVer> parse_semver_loose(std::string_view text) { return parse_semver(without_v(text)); }

int compare_semver(const SemVer& a, const SemVer& b) {
    if (a.major != b.major) return a.major < b.major ? -1 : 1;
    if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
    if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
    // With equal numbers, the side without a pre-release wins: 1.0.0-rc.1 sorts before 1.0.0.
    if (a.pre.empty() != b.pre.empty()) return a.pre.empty() ? 1 : -1;
    const std::size_t n = std::min(a.pre.size(), b.pre.size());
    for (std::size_t i = 0; i < n; ++i) {
        int c = compare_identifier(a.pre[i], b.pre[i]);
        if (c != 0) return c;
    }
    if (a.pre.size() != b.pre.size()) return a.pre.size() < b.pre.size() ? -1 : 1;
    return 0;
}

}  // namespace pf
