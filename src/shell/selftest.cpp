/*
 * Turns environment variables into the answers the page gets in self-test mode, and passes its
 * notes to the lifecycle log. The shop, full and note functions test the main switch first, so the
 * other variables do nothing without it. selftest_param and selftest_url leave that test to their
 * callers.
 */
#include "shell/selftest.h"

#include <cstdlib>
#include <string_view>

#include "base/lifecycle_log.h"

namespace pf::shell {
namespace {

constexpr std::size_t kMaxParamChars = 24;
constexpr std::size_t kMaxNoteBytes = 500;

bool var_is_one(const char* name) {
    const char* v = std::getenv(name);
    return v && std::string_view(v) == "1";
}

}  // namespace

bool selftest_enabled() { return var_is_one(kSelftestVar); }

std::optional<std::string> selftest_param(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    std::string_view s(v);
    // A value that breaks the rule is dropped whole, not trimmed: "dark-blue" passes, "Dark" gives
    // nullopt.
    if (s.empty() || s.size() > kMaxParamChars) return std::nullopt;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || c == '-')) return std::nullopt;
    return std::string(s);
}

bool selftest_wanted() { return selftest_enabled(); }

nlohmann::json selftest_shop() {
    nlohmann::json pair = nlohmann::json::array({nullptr, nullptr});
    if (!selftest_enabled()) return pair;
    if (auto look = selftest_param(kSelftestLookVar)) pair[0] = *look;
    if (auto type = selftest_param(kSelftestTypeVar)) pair[1] = *type;
    return pair;
}

bool selftest_full() { return selftest_enabled() && var_is_one(kSelftestFullVar); }

void selftest_note(const std::string& text) {
    if (!selftest_enabled()) return;
    if (text.size() > kMaxNoteBytes) return;
    // Unsigned, so bytes from 128 up fail as too large; refusing control characters keeps a note
    // on one log line.
    for (unsigned char c : text)
        if (c < 32 || c > 126) return;
    lifecycle_log("selftest " + text);
}

std::string selftest_url(const std::string& url) {
    // Keep scheme, host, path and fragment; drop any query.
    std::string::size_type hash = url.find('#');
    std::string fragment = hash == std::string::npos ? "" : url.substr(hash);
    std::string rest = url.substr(0, hash);
    std::string::size_type q = rest.find('?');
    if (q != std::string::npos) rest.resize(q);
    return rest + "?selftest=1" + fragment;
}

}  // namespace pf::shell
