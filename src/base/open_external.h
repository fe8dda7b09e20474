// Links from the page and the sign-in pages go to the system browser, started
// without waiting and without a shell. The page's own links pass the link
// policy first: the commerce platform's admin, its app store, or a store's
// home page, compared byte by byte with nothing decoded or normalised.
#pragma once
#include <string>
#include <string_view>

#include "base/outcome.h"

namespace pf {

// The page's links to the platform's admin and app store begin with these.
inline constexpr std::string_view kAdminPrefix = "https://admin.shopify.com/";
inline constexpr std::string_view kAppStorePrefix = "https://apps.shopify.com/";

inline constexpr const char* kOnlyHttpsText = "only https addresses are opened";
inline constexpr const char* kLinkRefusedText =
    "only Shopify's admin, its App Store and a store's home page can be opened";

// Fails with "only https addresses are opened", or the system's text when the
// browser cannot be started.
Outcome<void> open_external(const std::string& url);

// True when the link policy lets the address through.
bool link_allowed(std::string_view url);

// The open_url command's body: the link policy, then open_external.
Outcome<void> open_url(const std::string& url);

}  // namespace pf
