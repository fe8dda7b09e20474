// Self-test mode: chosen from outside by environment variables, read afresh
// at every use. The page asks for it and reports its figures as log lines.
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace pf::shell {

inline constexpr const char* kSelftestVar = "PEVEX_SELFTEST";
inline constexpr const char* kSelftestLookVar = "PEVEX_SELFTEST_LOOK";
inline constexpr const char* kSelftestTypeVar = "PEVEX_SELFTEST_TYPE";
inline constexpr const char* kSelftestFullVar = "PEVEX_SELFTEST_FULL";

// PEVEX_SELFTEST is exactly "1".
bool selftest_enabled();
// PEVEX_SELFTEST_LOOK or _TYPE when 1 to 24 characters of a-z and "-".
std::optional<std::string> selftest_param(const char* name);

// The commands' bodies.
bool selftest_wanted();
nlohmann::json selftest_shop();   // [look, type], each a string or null
bool selftest_full();
// Logs "selftest <text>" in the mode when the text is printable ASCII of at
// most 500 bytes; otherwise drops it. Answers null either way.
void selftest_note(const std::string& text);

// The page address with its query replaced by exactly selftest=1.
std::string selftest_url(const std::string& url);

}  // namespace pf::shell
