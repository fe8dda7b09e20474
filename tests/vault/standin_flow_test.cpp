// The stand-in's sign-in and add-store pages, driven as a browser would (no
// redirects followed), with the shell's own token request for the code.
#include <curl/curl.h>

#include <gtest/gtest.h>

#include "support/vault_fixture.h"
#include "vault/commands.h"
#include "vault/http_client.h"
#include "vault/token_provider.h"

using namespace pf::vault;
using pf::test::VaultTest;

namespace {

// A status of 0 means the transfer itself failed, and an empty location means no redirect was
// offered.
struct Visit {
    long status = 0;
    std::string location;
};

// libcurl calls this once for each complete header line. The data has no terminating null, hence
// the explicit length, and "location:" is 9 characters in either spelling, hence substr(9).
// Returning anything but size * n would abort the transfer.
size_t on_header(char* data, size_t size, size_t n, void* user) {
    std::string line(data, size * n);
    if (line.rfind("location:", 0) == 0 || line.rfind("Location:", 0) == 0) {
        std::string v = line.substr(9);
        while (!v.empty() && (v.front() == ' ')) v.erase(0, 1);
        while (!v.empty() && (v.back() == '\r' || v.back() == '\n')) v.pop_back();
        static_cast<Visit*>(user)->location = v;
    }
    return size * n;
}
// Without a write callback libcurl prints the body to stdout. The full count has to be returned
// here too, or the transfer ends with a write error.
size_t drop(char*, size_t size, size_t n, void*) { return size * n; }

Visit browse(const std::string& url, const std::string& ca) {
    Visit v;
    CURL* c = curl_easy_init();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_CAINFO, ca.c_str());
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &v);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, drop);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 20L);
    if (curl_easy_perform(c) == CURLE_OK) curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &v.status);
    curl_easy_cleanup(c);
    return v;
}

// Walks the pairs after '?' and decodes the first whose whole key matches: for "?a=1&state=s%2D1"
// and "state" it skips "a=1" and gives "s-1". A missing key and an empty value both give an empty
// string.
std::string query_value(const std::string& url, const std::string& key) {
    auto q = url.find('?');
    if (q == std::string::npos) return "";
    std::string rest = url.substr(q + 1);
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find('&', start);
        std::string pair = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (pair.rfind(key + "=", 0) == 0) {
            int len = 0;
            // A length of 0 makes libcurl measure the string itself. The result is libcurl's
            // memory, so it is copied out by its decoded length and released with curl_free.
            char* raw = curl_easy_unescape(nullptr, pair.c_str() + key.size() + 1, 0, &len);
            std::string out(raw, len);
            curl_free(raw);
            return out;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return "";
}

// The service refused the grant itself: no fault, and no tokens.
bool rejected(const TokenOutcome& out) { return out.is_ok() && !out.value(); }

}  // namespace

class StandinFlowTest : public VaultTest {
protected:
    std::string base() { return standin().base(); }
    // A complete, valid query in which only the challenge and the redirect vary, so a refusal can
    // be traced to the one that was changed.
    std::string authorize_url(const std::string& challenge, const std::string& redirect) {
        return base() + "/authorize?" +
               form_encode({{"response_type", "code"},
                            {"client_id", base() + "/clients/pennyfold.json"},
                            {"redirect_uri", redirect},
                            {"code_challenge", challenge},
                            {"code_challenge_method", "S256"},
                            {"state", "the-state"},
                            {"resource", base() + "/mcp"}});
    }
    // The redirect has to repeat the one sent to /authorize, and the verifier has to be the text
    // whose challenge was sent there.
    std::string code_form(const std::string& code, const std::string& verifier, const std::string& redirect) {
        return form_encode({{"grant_type", "authorization_code"},
                            {"code", code},
                            {"code_verifier", verifier},
                            {"redirect_uri", redirect},
                            {"client_id", base() + "/clients/pennyfold.json"},
                            {"resource", base() + "/mcp"}});
    }
};

// Each code stands for a single attempt. The first is used up by a wrong verifier; the second is
// exchanged properly, and the very same form is then rejected.
TEST_F(StandinFlowTest, ApprovalCodeIsExchangedOnce) {
    const std::string verifier = random_token(32), redirect = "http://127.0.0.1:5555/callback";
    Visit v = browse(authorize_url(pkce_challenge(verifier), redirect), standin().ca_file());
    ASSERT_EQ(v.status, 302);
    ASSERT_EQ(v.location.rfind(redirect + "?", 0), 0u) << v.location;
    EXPECT_EQ(query_value(v.location, "state"), "the-state");
    EXPECT_EQ(query_value(v.location, "iss"), base());
    const std::string code = query_value(v.location, "code");
    ASSERT_FALSE(code.empty());

    // A wrong verifier is rejected, and spends the code.
    EXPECT_TRUE(rejected(token_request(base(), code_form(code, "another-verifier-of-the-right-sort-xxxxxxxxxx", redirect))));
    // A second visit is needed for a fresh code. The same verifier still fits, because this
    // address carries its challenge again.
    Visit again = browse(authorize_url(pkce_challenge(verifier), redirect), standin().ca_file());
    const std::string code2 = query_value(again.location, "code");
    TokenOutcome first = token_request(base(), code_form(code2, verifier, redirect));
    ASSERT_TRUE(first.is_ok()) << first.error();
    ASSERT_TRUE(first.value()) << "rejected";
    EXPECT_EQ(first.value()->scope, "mcp:tools");
    EXPECT_TRUE(rejected(token_request(base(), code_form(code2, verifier, redirect))));
}

TEST_F(StandinFlowTest, AuthorizeRefusesABadQueryWithoutRedirecting) {
    const std::string challenge = pkce_challenge("v");
    const std::string good = authorize_url(challenge, "http://127.0.0.1:5555/callback");
    // The entries break the redirect's host, its scheme, the challenge's length, the set of
    // parameters by one too many, and the set by leaving out all but one.
    const std::string bad[] = {
        authorize_url(challenge, "http://evil.example/callback"),
        authorize_url(challenge, "https://127.0.0.1:5555/callback"),
        authorize_url("short", "http://127.0.0.1:5555/callback"),
        good + "&extra=1",
        base() + "/authorize?response_type=code",
    };
    for (const auto& url : bad) {
        Visit v = browse(url, standin().ca_file());
        EXPECT_EQ(v.status, 400) << url;
        // The error must stay on the page: redirecting would send an answer to an address that has
        // not been accepted.
        EXPECT_TRUE(v.location.empty()) << url;
    }
}

TEST_F(StandinFlowTest, DeclinedAndNotOpenAnswers) {
    const std::string redirect = "http://127.0.0.1:5555/callback";
    standin().config({{"authorize", "not_open"}, {"iss", "none"}});
    // No code is exchanged in this case, so any verifier will do for the challenge.
    Visit v = browse(authorize_url(pkce_challenge("v"), redirect), standin().ca_file());
    EXPECT_EQ(query_value(v.location, "error"), "access_denied");
    EXPECT_EQ(query_value(v.location, "orvane_reason"), "not_available");
    EXPECT_EQ(query_value(v.location, "iss"), "");
    standin().config({{"authorize", "decline"}});
    v = browse(authorize_url(pkce_challenge("v"), redirect), standin().ca_file());
    EXPECT_EQ(query_value(v.location, "error"), "access_denied");
    EXPECT_EQ(query_value(v.location, "orvane_reason"), "");
}

TEST_F(StandinFlowTest, AddStoreLinkComesBackToTheReturnAddress) {
    seed_connection();
    // The return address and state travel with the tool call and are tied to the link it gives
    // back, so the later visit needs nothing but the link.
    auto r = orvane_call(std::nullopt, "add_store",
                         Json{{"return_to", "http://127.0.0.1:5556/added"}, {"return_state", "s-1"}});
    ASSERT_TRUE(r.is_ok()) << r.error();
    const std::string link = r.value()["structuredContent"]["add_store_url"];
    EXPECT_EQ(link.rfind(base() + "/link?t=", 0), 0u);
    Visit v = browse(link, standin().ca_file());
    ASSERT_EQ(v.status, 302);
    EXPECT_EQ(v.location.rfind("http://127.0.0.1:5556/added?", 0), 0u);
    EXPECT_EQ(query_value(v.location, "state"), "s-1");
    EXPECT_EQ(query_value(v.location, "result"), "added");
    EXPECT_EQ(query_value(v.location, "store"), "new-store");
    EXPECT_EQ(browse(link, standin().ca_file()).status, 400);  // a link works once
    auto conn = orvane_call(std::nullopt, "get_connection", std::nullopt);
    // One store came with the seeded connection and the visit added the other; the refused second
    // visit added none.
    EXPECT_EQ(conn.value()["structuredContent"]["stores"].size(), 2u);
}
