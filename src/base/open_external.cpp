/*
 * Filters addresses before they reach the system browser. open_url asks link_allowed first and
 * only then calls open_external, which itself checks nothing but the https prefix. A refusal at
 * either step comes back as a failed Outcome and no browser is started.
 */
#include "base/open_external.h"

#include "platform/platform.h"

namespace pf {
namespace {

constexpr std::string_view kHttps = "https://";
constexpr std::size_t kMaxHostChars = 253;

bool home_page_host_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// "https://" + host + "/" and nothing else.
bool is_home_page(std::string_view url) {
    // The size test demands at least one character after the scheme, so the host length computed
    // below cannot wrap.
    if (url.size() <= kHttps.size() || url.substr(0, kHttps.size()) != kHttps) return false;
    if (url.back() != '/') return false;
    std::string_view host = url.substr(kHttps.size(), url.size() - kHttps.size() - 1);
    if (host.size() > kMaxHostChars) return false;
    if (host.find('.') == std::string_view::npos) return false;
    if (host.front() == '.' || host.back() == '.') return false;
    if (host.find("..") != std::string_view::npos) return false;
    for (char c : host)
        if (!home_page_host_char(c)) return false;
    return true;
}

bool starts_with(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

}  // namespace

Outcome<void> open_external(const std::string& url) {
    if (!starts_with(url, kHttps)) return Outcome<void>::fail(kOnlyHttpsText);
    return platform::open_browser(url);
}

bool link_allowed(std::string_view url) {
    return starts_with(url, kAdminPrefix) || starts_with(url, kAppStorePrefix) || is_home_page(url);
}

Outcome<void> open_url(const std::string& url) {
    if (!link_allowed(url)) return Outcome<void>::fail(kLinkRefusedText);
    return open_external(url);
}

}  // namespace pf
