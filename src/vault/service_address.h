// The one base address under which every service request goes.
#pragma once
#include <string>

#include "base/outcome.h"

namespace pf::vault {

// "https://" + host (+ ":" + port when not 443), no trailing "/", checked on
// every call; else kNotHttps.
Outcome<std::string> service_base();

// The check itself, for any address text.
Outcome<std::string> service_base_of(const std::string& url);

// Test builds point at a stand-in on a port of their own. Only code can set
// this (never the environment, a file or the page), and only builds whose
// SERVICE_URL is on 127.0.0.1 honour it; empty restores the compiled-in
// address.
void set_service_url_for_tests(const std::string& url);

}  // namespace pf::vault
