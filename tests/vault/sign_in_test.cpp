/*
 * Checks the parts of the sign-in that need no network: reading the browser's return, choosing the
 * page it is shown, and building the approval address. The reader gets a raw request line, the
 * expected state and the service's base, and gives either nothing or a kind with a value. That
 * kind then picks the page. Nothing means the request is not this sign-in's return, which differs
 * from a return that reports a failure.
 */
#include "vault/sign_in.h"

#include <gtest/gtest.h>

#include "vault/loopback.h"

namespace pf::vault {
namespace {

constexpr const char* kBase = "https://orvane.test";
using Kind = SignInReturn::Kind;

TEST(SignInReturnRead, OutcomesByErrorReasonAndCode) {
    struct Case { std::string query; std::optional<Kind> kind; std::string value; };
    // The state is checked before anything else counts, even an error. An iss may be absent but
    // must match the base when present, and an error wins over a code in the same query.
    const Case cases[] = {
        {"code=abc&state=s", Kind::Approved, "abc"},
        {"code=abc&state=s&iss=https%3A%2F%2Forvane.test", Kind::Approved, "abc"},
        {"code=" + std::string(512, 'c') + "&state=s", Kind::Approved, std::string(512, 'c')},
        {"code=" + std::string(513, 'c') + "&state=s", std::nullopt, ""},
        {"code=&state=s", std::nullopt, ""},
        {"state=s", std::nullopt, ""},
        {"code=abc&state=t", std::nullopt, ""},
        {"error=access_denied&state=t", std::nullopt, ""},  // an error return needs the state too
        {"code=abc&state=s&iss=https%3A%2F%2Fother.test", std::nullopt, ""},
        {"error=access_denied&state=s", Kind::Declined, ""},
        {"error=access_denied&orvane_reason=not_available&state=s", Kind::NotOpen, ""},
        {"error=access_denied&orvane_reason=other&state=s", Kind::Declined, ""},
        {"error=server_error&code=abc&state=s", Kind::Failed, "server_error"},
        {"error=bad%20thing&state=s", Kind::Failed, "bad thing"},
        {"error=&state=s", Kind::Failed, ""},
    };
    for (const auto& c : cases) {
        const auto got = read_sign_in_return("GET /callback?" + c.query + " HTTP/1.1", "s", kBase);
        // Comparing presence first keeps the later *c.kind from reading an empty optional.
        ASSERT_EQ(got.has_value(), c.kind.has_value()) << c.query;
        if (!got) continue;
        EXPECT_EQ(got->kind, *c.kind) << c.query;
        EXPECT_EQ(got->value, c.value) << c.query;
    }
    // A good query on another path is still no return.
    EXPECT_FALSE(read_sign_in_return("GET /added?code=abc&state=s HTTP/1.1", "s", kBase));
}

TEST(SignInReturnRead, PagesSayConnectedOnlyForApproval) {
    EXPECT_EQ(sign_in_page({Kind::Approved, "c"}),
              loopback::loopback_page("Your store is connected", "You can close this tab and go back to Pennyfold."));
    // The three other kinds share one page; the app itself tells them apart.
    for (const Kind k : {Kind::Declined, Kind::NotOpen, Kind::Failed})
        EXPECT_EQ(sign_in_page({k, ""}), loopback::loopback_page("Not connected",
                                                                "You can close this tab. Pennyfold shows what to do next."));
}

TEST(SignInApproval, QueryPairsInOrderWithEncodedValues) {
    // The challenge's '-' and '_' stay as they are, while ':' and '/' in the addresses become %3A
    // and %2F.
    const std::string url = approval_address("https://orvane.test", "https://orvane.test/clients/pennyfold.json",
                                             "http://127.0.0.1:5000/callback", "CH_-1", "ST");
    EXPECT_EQ(url,
              "https://orvane.test/authorize?response_type=code"
              "&client_id=https%3A%2F%2Forvane.test%2Fclients%2Fpennyfold.json"
              "&redirect_uri=http%3A%2F%2F127.0.0.1%3A5000%2Fcallback"
              "&code_challenge=CH_-1&code_challenge_method=S256&state=ST"
              "&resource=https%3A%2F%2Forvane.test%2Fmcp");
}

}  // namespace
}  // namespace pf::vault
