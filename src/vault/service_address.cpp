/*
 * Turns an address text into the plain base that requests are built on, or fails with kNotHttps.
 * The address in force is the override when one is set, otherwise the compiled-in one, and it is
 * checked again on every call. The override is shared between threads, so it is read and written
 * under one mutex.
 */
#include "vault/service_address.h"

#include <cctype>
#include <mutex>

#include <curl/curl.h>

#include "vault/faults.h"

#ifndef PF_SERVICE_URL
#define PF_SERVICE_URL ""
#endif

namespace pf::vault {
namespace {

std::mutex g_override_mutex;
std::string g_override;

// A part of a parsed address, or none when the address lacks it.
std::optional<std::string> part(CURLU* url, CURLUPart which, unsigned flags = 0) {
    // libcurl allocates this text; it is copied and then released with curl_free.
    char* text = nullptr;
    if (curl_url_get(url, which, &text, flags) != CURLUE_OK || !text) return std::nullopt;
    std::string out(text);
    curl_free(text);
    return out;
}

}  // namespace

Outcome<std::string> service_base_of(const std::string& address) {
    auto fail = [] { return Outcome<std::string>::fail(kNotHttps); };
    CURLU* url = curl_url();
    if (!url) return fail();
    // Frees the handle on every return below, early failures included.
    struct Free { CURLU* u; ~Free() { curl_url_cleanup(u); } } free_url{url};
    // The flag lets libcurl parse schemes it does not support, so the comparison with "https"
    // below decides.
    if (curl_url_set(url, CURLUPART_URL, address.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return fail();
    auto scheme = part(url, CURLUPART_SCHEME);
    if (!scheme) return fail();
    std::string lower;
    for (char c : *scheme) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower != "https") return fail();
    auto user = part(url, CURLUPART_USER);
    if (user && !user->empty()) return fail();
    if (part(url, CURLUPART_PASSWORD)) return fail();
    if (part(url, CURLUPART_QUERY)) return fail();
    if (part(url, CURLUPART_FRAGMENT)) return fail();
    // A bare "?" or "#" leaves no part behind but still names one.
    if (address.find('?') != std::string::npos || address.find('#') != std::string::npos) return fail();
    auto path = part(url, CURLUPART_PATH);
    // libcurl reports "/" for an address without a path, so that one passes; a longer path is
    // refused.
    if (path && !path->empty() && *path != "/") return fail();
    auto host = part(url, CURLUPART_HOST);
    if (!host || host->empty()) return fail();
    std::string base = "https://";
    for (char c : *host) base += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The flag hides the scheme's default port: 443 adds nothing, while 8443 adds ":8443".
    if (auto port = part(url, CURLUPART_PORT, CURLU_NO_DEFAULT_PORT)) base += ":" + *port;
    return Outcome<std::string>::ok(base);
}

Outcome<std::string> service_base() {
    std::string address;
    {
        std::lock_guard<std::mutex> g(g_override_mutex);
        // Copied under the lock, so the parsing runs after it is released.
        address = g_override.empty() ? std::string(PF_SERVICE_URL) : g_override;
    }
    return service_base_of(address);
}

void set_service_url_for_tests(const std::string& url) {
#ifdef PF_VAULT_TEST_HOOKS
    // The next service_base call sees the new value.
    std::lock_guard<std::mutex> g(g_override_mutex);
    g_override = url;
#else
    (void)url;  // builds for a real service keep their address
#endif
}

}  // namespace pf::vault
