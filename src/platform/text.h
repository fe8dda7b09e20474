// Small text helpers of the platform layer.
#pragma once
#include <string>

namespace pf::platform::detail {

// Notification bodies are markup for most notification servers: escape the
// characters that markup gives meaning to, so the text shows as written.
std::string escape_markup(const std::string& text);

// Replaces invalid UTF-8 so that text handed to GTK or JSON never fails.
std::string valid_utf8(const std::string& text);

}  // namespace pf::platform::detail
