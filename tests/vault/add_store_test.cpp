/*
 * Checks the text rules around adding a store: which store names may be sent, which refusals name
 * the return keys, which links may be opened and how the returning request line is read. No
 * listener, browser or service runs here; tables of strings go straight into the functions. The
 * return tests cover the way from a request line to a result, and from a result to the page and
 * the payload.
 */
#include "vault/add_store.h"

#include <gtest/gtest.h>

#include "vault/loopback.h"

namespace pf::vault {
namespace {

constexpr const char* kBase = "https://orvane.test";

TEST(AddStoreChecks, StoreNamesAreHandlesOnly) {
    EXPECT_EQ(valid_store_name(std::string("spring-garden-2")), "spring-garden-2");
    EXPECT_EQ(valid_store_name(std::string(100, 'a')), std::string(100, 'a'));
    for (const std::string& bad : {std::string(), std::string(101, 'a'), std::string("Spring"),
                                  std::string("a_b"), std::string("a b"), std::string("caf\xC3\xA9")})
        EXPECT_EQ(valid_store_name(bad), std::nullopt) << bad;
    // An absent name and a refused one both give nullopt, so a caller that must tell them apart
    // has to look at its own input.
    EXPECT_EQ(valid_store_name(std::nullopt), std::nullopt);
}

TEST(AddStoreChecks, ReturnKeysRejectedOnlyAfterUnrecognizedKey) {
    struct Case { const char* text; bool rejected; };
    // Letter case does not matter, but order does: return_to counts only after the words
    // unrecognized key. In the fourth case it stands before them and just store follows, so the
    // return keys are not taken as rejected.
    const Case cases[] = {
        {"failed: Unrecognized keys: return_to, return_state", true},
        {"invalid: UNRECOGNIZED KEY(S) in object: 'return_state'", true},
        {"unrecognized key \"store\"", false},
        {"return_to is fine; unrecognized key store", false},
        {"return_to unknown", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(return_keys_rejected(c.text), c.rejected) << c.text;
}

TEST(AddStoreChecks, OnlyTheServiceLinkPageIsOpened) {
    struct Case { const char* url; bool allowed; };
    // Scheme and host are compared without regard to letter case and port 443 equals no port,
    // while the path must be exactly /link as written: /LINK, /link/ and /%6Cink all fail. The
    // query needs a t with a value, which need not come first, and even an empty fragment is
    // refused.
    const Case cases[] = {
        {"https://orvane.test/link?t=abc", true},
        {"https://orvane.test/link?x=1&t=abc", true},
        {"https://orvane.test:443/link?t=abc", true},
        {"https://ORVANE.test/link?t=a+b", true},
        {"HTTPS://orvane.test/link?t=abc", true},  // the check passes; opening then refuses it
        {"https://orvane.test/link?t=", false},
        {"https://orvane.test/link?t", false},
        {"https://orvane.test/link", false},
        {"https://orvane.test/link?u=abc", false},
        {"https://orvane.test/link/?t=abc", false},
        {"https://orvane.test/LINK?t=abc", false},
        {"https://orvane.test/%6Cink?t=abc", false},
        {"https://orvane.test/link?t=abc#top", false},
        {"https://orvane.test/link?t=abc#", false},
        {"https://user@orvane.test/link?t=abc", false},
        {"https://user:pw@orvane.test/link?t=abc", false},
        {"https://orvane.test@evil.test/link?t=abc", false},
        {"http://orvane.test/link?t=abc", false},
        {"https://evil.test/link?t=abc", false},
        {"https://orvane.test.evil.test/link?t=abc", false},
        {"https://orvane.test:8443/link?t=abc", false},
        {"https://orvane.test\\@evil.test/link?t=abc", false},
        {"https://orvane.test/link?t=abc\n", false},
        {"/link?t=abc", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_service_link(c.url, kBase), c.allowed) << c.url;
    EXPECT_TRUE(is_service_link("https://127.0.0.1:18443/link?t=1", "https://127.0.0.1:18443"));
    // A link without a port means 443, which is not 18443. Port 99999 is over 65535, so the next
    // link fails even against a base that has the same one.
    EXPECT_FALSE(is_service_link("https://127.0.0.1/link?t=1", "https://127.0.0.1:18443"));
    EXPECT_FALSE(is_service_link("https://127.0.0.1:99999/link?t=1", "https://127.0.0.1:99999"));
}

TEST(AddStoreReturn, ReadsStateIssuerResultAndStore) {
    // A result of nullopt means that the whole return is refused, not that one field is missing.
    struct Case { std::string target; std::optional<std::string> result; std::optional<std::string> store; };
    const std::string iss = "&iss=https%3A%2F%2Forvane.test";
    // The issuer may be left out, but when given it must equal the base: a trailing slash is
    // enough to refuse it. A wrong state followed by the right one is refused too. Big_Shop is no
    // valid handle, so just the store is dropped; ADDED is not a known result and becomes error.
    const Case cases[] = {
        {"/added?state=s&result=added&store=new-shop" + iss, "added", "new-shop"},
        {"/added?state=s&result=added", "added", std::nullopt},
        {"/added?state=s&result=home", "home", std::nullopt},
        {"/added?state=s&result=already&store=Big_Shop", "already", std::nullopt},
        {"/added?state=s&result=declined", "declined", std::nullopt},
        {"/added?state=s&result=not_available", "not_available", std::nullopt},
        {"/added?state=s&result=ADDED&store=x", "error", "x"},
        {"/added?state=s&result=", "error", std::nullopt},
        {"/added?state=s", std::nullopt, std::nullopt},
        {"/added?state=t&result=added", std::nullopt, std::nullopt},
        {"/added?state=t&state=s&result=added", std::nullopt, std::nullopt},
        {"/added?state=s&result=added&iss=https%3A%2F%2Forvane.test%2F", std::nullopt, std::nullopt},
        {"/added/?state=s&result=added", std::nullopt, std::nullopt},
        {"/callback?state=s&result=added", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = read_store_return("GET " + c.target + " HTTP/1.1", "s", kBase);
        ASSERT_EQ(got.has_value(), c.result.has_value()) << c.target;
        if (!got) continue;
        EXPECT_EQ(got->result, *c.result) << c.target;
        EXPECT_EQ(got->store, c.store) << c.target;
    }
    EXPECT_FALSE(read_store_return("POST /added?state=s&result=added HTTP/1.1", "s", kBase));
}

TEST(AddStoreReturn, PagesAndPayloadsFollowTheResult) {
    struct Case { StoreReturn got; const char* heading; bool back; };
    const Case cases[] = {
        {{"added", "new-shop"}, "new-shop is added", true},
        {{"added", std::nullopt}, "Your store is added", true},
        {{"already", "old-shop"}, "old-shop is already connected", true},
        {{"home", std::nullopt}, "That store is already connected", true},
        {{"declined", std::nullopt}, "Not added", false},
        {{"not_available", std::nullopt}, "Not added", false},
        {{"error", "x"}, "Not added", false},
    };
    for (const auto& c : cases) {
        const std::string paragraph = c.back ? "You can close this tab and go back to Pennyfold."
                                             : "You can close this tab. Pennyfold shows what to do next.";
        EXPECT_EQ(store_return_page(c.got), loopback::loopback_page(c.heading, paragraph)) << c.heading;
    }
    // A missing store is written as null, not left out, so the receiver finds both members in
    // either case.
    EXPECT_EQ(store_added_payload({"added", "new-shop"}).dump(), R"({"result":"added","store":"new-shop"})");
    EXPECT_EQ(store_added_payload({"error", std::nullopt}).dump(), R"({"result":"error","store":null})");
}

}  // namespace
}  // namespace pf::vault
