/*
 * Addresses are first judged as plain text and then opened through a replaceable opener, so most
 * cases never start a browser. The replacement is global and its lambda refers to a local counter,
 * so each test that installs one removes it before it ends. The last case uses the real opener
 * with a script standing in for xdg-open.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/platform.h"
#include "base/open_external.h"

namespace {

// Needs n of at least 1. For 253 the labels have 63, 63, 63 and 61 characters, which with three
// dots makes 253; for 254 the last label has 62.
std::string host_of(std::size_t n) {
    // Labels of 63 characters joined by dots, n characters in all.
    std::string h;
    while (h.size() < n) {
        if (!h.empty()) h += '.';
        h += std::string(std::min<std::size_t>(63, n - h.size()), 'a');
    }
    // When only one character was left, the dot has used it up, as with n = 64; a letter replaces
    // it so the host does not end in a dot.
    if (h.back() == '.') h.back() = 'b';
    return h;
}

struct LinkCase {
    std::string url;
    bool allowed;
};

}  // namespace

TEST(LinkPolicy, PrefixesHaveTheirLengths) {
    EXPECT_EQ(pf::kAdminPrefix.size(), 26u);
    EXPECT_EQ(pf::kAppStorePrefix.size(), 25u);
}

TEST(LinkPolicy, AcceptsAndRefusesAsTheRulesSay) {
    const std::string h253 = host_of(253), h254 = host_of(254);
    ASSERT_EQ(h253.size(), 253u);
    ASSERT_EQ(h254.size(), 254u);
    // The two Shopify hosts may carry any path, query or fragment. Any other host must be followed
    // by a single slash and nothing more, contain a dot, have no empty label, use lower-case
    // letters, digits and hyphens, and be at most 253 characters long. Letter case counts
    // everywhere, in the scheme too.
    const std::vector<LinkCase> cases = {
        {"https://admin.shopify.com/", true},
        {"https://admin.shopify.com/store/x/apps?tab=1#top", true},
        {"https://ADMIN.SHOPIFY.COM/", false},
        {"https://admin.shopify.com", false},
        {"https://apps.shopify.com/", true},
        {"https://apps.shopify.com/orvane", true},
        {"https://shop.example.com/", true},
        {"https://" + h253 + "/", true},
        {"https://" + h254 + "/", false},
        {"https://a-b.c0/", true},
        {"http://shop.example.com/", false},
        {"HTTPS://shop.example.com/", false},
        {"https://shop.example.com", false},
        {"https://shop.example.com/path/", false},
        {"https://shop.example.com/?q=1", false},
        {"https://shop.example.com:8443/", false},
        {"https://user@shop.example.com/", false},
        {"https://shop.example.com/#x", false},
        {"https://localhost/", false},
        {"https://.example.com/", false},
        {"https://example.com./", false},
        {"https://shop..example.com/", false},
        {"https://Shop.example.com/", false},
        {"https://shop_1.example.com/", false},
        {"https://caf\xc3\xa9.example.com/", false},
        {"https://", false},
        {"https:///", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(pf::link_allowed(c.url), c.allowed) << c.url;
}

TEST(LinkPolicy, RefusedLinkStartsNothing) {
    int calls = 0;
    pf::platform::set_browser_opener_for_tests([&](const std::string&) { ++calls; return pf::Outcome<void>::ok(); });
    EXPECT_EQ(pf::open_url("http://shop.example.com/").error(),
              "only Shopify's admin, its App Store and a store's home page can be opened");
    EXPECT_TRUE(pf::open_url("https://shop.example.com/").is_ok());
    // Only the allowed address was counted, so the refusal came before the opener.
    EXPECT_EQ(calls, 1);
    pf::platform::set_browser_opener_for_tests(nullptr);
}

TEST(OpenExternal, OnlyHttpsIsOpened) {
    int calls = 0;
    pf::platform::set_browser_opener_for_tests([&](const std::string&) { ++calls; return pf::Outcome<void>::ok(); });
    for (const char* url : {"", "https:/", "http://x.y/", "HTTPS://x.y/", "file:///etc/passwd"})
        EXPECT_EQ(pf::open_external(url).error(), "only https addresses are opened") << url;
    EXPECT_EQ(calls, 0);
    pf::platform::set_browser_opener_for_tests(nullptr);
}

// The real opener starts xdg-open with the address as its one argument and
// does not wait for it: a recorder script first on PATH shows what it got.
TEST(OpenExternal, StartsXdgOpenWithTheAddressAsOneArgument) {
    namespace fs = std::filesystem;
    // A writable array, because mkdtemp puts the chosen name in place of the X characters.
    char tmpl[] = "/tmp/pf-xdg-XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    const fs::path out = dir / "args";
    {
        std::ofstream s(dir / "xdg-open");
        // Each argument gets its own line, so an address split in two would show as two lines.
        // Writing to a .tmp name and renaming it means that the file, once seen, is complete.
        // Streaming a path adds double quotes, which the shell takes off again.
        s << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << out << ".tmp\nmv "
          << out << ".tmp " << out << "\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The old folders stay behind the new one, since the script itself needs mv.
    setenv("PATH", (dir.string() + ":" + old_path).c_str(), 1);
    // A blank, a semicolon, a command substitution and both quotes: a shell handling this address
    // would break it up or run part of it.
    const std::string url = "https://admin.shopify.com/a b;$(touch x)'\"";
    EXPECT_TRUE(pf::open_url(url).is_ok());
    // The opener returns before the script is done, so its file is awaited for up to five seconds.
    for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    setenv("PATH", old_path.c_str(), 1);
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), url + "\n");
    fs::remove_all(dir);
}
