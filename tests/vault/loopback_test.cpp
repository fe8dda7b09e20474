/*
 * Checks the local HTTP listener that receives the browser's return from the sign-in, first its
 * pure functions and then the listener over real sockets. A request head is reduced to its first
 * line, the line to decoded query pairs, and the pairs are checked for state and issuer. The
 * listener hands each request line to a callback: a page from it is sent with 200 and ends the
 * serving, and no page gives 404 and the wait goes on. The listener tests share one such callback,
 * which also records the lines it was given.
 */
#include "vault/loopback.h"

#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "support/loopback_client.h"

namespace pf::vault::loopback {
namespace {

using testing::body_of;
using testing::get_request;
using testing::http_exchange;
using testing::RawClient;
using testing::status_line;

constexpr const char* kIssuer = "https://orvane.test";

// Either line end closes the line, and text with no line end is taken whole, which lets a cut or
// unfinished head still be judged. Bytes that are not UTF-8 become U+FFFD.
TEST(LoopbackParse, RequestLineIsTheFirstLineWithoutItsEnd) {
    EXPECT_EQ(request_line_of("GET /callback?state=a&code=b HTTP/1.1\r\nHost: x\r\n\r\n"),
              "GET /callback?state=a&code=b HTTP/1.1");
    EXPECT_EQ(request_line_of("GET /callback"), "GET /callback");
    EXPECT_EQ(request_line_of(""), "");
    EXPECT_EQ(request_line_of("A\nB"), "A");
    EXPECT_EQ(request_line_of("GET /\xff HTTP/1.1\r\n"), "GET /\xEF\xBF\xBD HTTP/1.1");
}

// Empty pieces between two & are skipped, and a name without "=" gets an empty value. Names are
// decoded like values, so st%61te is a third "state". Broken escapes such as %zz stay as written.
TEST(LoopbackParse, FormPairsKeepOrderAndDuplicates) {
    const QueryPairs got = parse_form("state=a&&code=x+y%2Fz&flag&state=b&st%61te=c&bad=%zz%4&e=%C3%A9");
    const QueryPairs want = {{"state", "a"}, {"code", "x y/z"}, {"flag", ""}, {"state", "b"},
                             {"state", "c"}, {"bad", "%zz%4"}, {"e", "\xC3\xA9"}};
    EXPECT_EQ(got, want);
    EXPECT_TRUE(parse_form("").empty());
    EXPECT_EQ(parse_form("a=%FF"), (QueryPairs{{"a", "\xEF\xBF\xBD"}}));
}

// The line is split at white space and only the first two words count, so the HTTP version may be
// missing. Method and path are compared exactly, by case and without decoding: /%63allback does
// not match.
TEST(LoopbackParse, ReturnQueryMatchesOnlyAGetOfThePath) {
    struct Case { const char* line; bool match; };
    const Case cases[] = {
        {"GET /callback?state=s HTTP/1.1", true},
        {"GET /callback HTTP/1.1", true},
        {"GET /callback", true},
        {"GET\t/callback?x=1 \x0b HTTP/1.1", true},
        {"GET\xC2\xA0/callback", true},  // no-break space separates words too
        {"get /callback?state=s HTTP/1.1", false},
        {"POST /callback?state=s HTTP/1.1", false},
        {"GET /callback/?state=s HTTP/1.1", false},
        {"GET /Callback?state=s HTTP/1.1", false},
        {"GET /%63allback?state=s HTTP/1.1", false},
        {"GET", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(return_query(c.line, "/callback").has_value(), c.match) << c.line;
    // Only the first "?" starts the query and only the first "=" ends the name; later ones belong
    // to the value.
    EXPECT_EQ(*return_query("GET /callback?a=1?b=2 HTTP/1.1", "/callback"), (QueryPairs{{"a", "1?b=2"}}));
}

// State must be present and equal in full: "goo" and "goodx" both fail. The issuer may be absent,
// but if given it must equal the expected one, so an empty value or a closing slash is refused.
// Where a name comes twice the first decides, so a good state after a bad one does not help.
TEST(LoopbackParse, ReturnCheckedTakesTheFirstStateAndIssuer) {
    struct Case { const char* query; bool ok; };
    const Case cases[] = {
        {"state=good", true},
        {"state=good&iss=https%3A%2F%2Forvane.test", true},
        {"state=bad&state=good", false},
        {"st%61te=good", true},
        {"state=goo", false},
        {"state=goodx", false},
        {"code=1", false},
        {"state=good&iss=", false},
        {"state=good&iss=https%3A%2F%2Forvane.test%2F", false},
        {"state=good&iss=https%3A%2F%2Forvane.test&iss=other", true},
    };
    for (const auto& c : cases) EXPECT_EQ(return_checked(parse_form(c.query), "good", kIssuer), c.ok) << c.query;
    EXPECT_EQ(query_param(parse_form("a=1&a=2"), "a"), "1");
    EXPECT_EQ(query_param(parse_form("a=1"), "b"), std::nullopt);
}

TEST(LoopbackPage, ResponseCarriesTheFixedHeadersInOrder) {
    EXPECT_EQ(response_text(kNotFound, ""),
              "HTTP/1.1 404 Not Found\r\n"
              "content-type: text/html; charset=utf-8\r\n"
              "content-length: 0\r\n"
              "cache-control: no-store\r\n"
              "referrer-policy: no-referrer\r\n"
              "content-security-policy: default-src 'none'; img-src data:; style-src 'unsafe-inline'\r\n"
              "x-content-type-options: nosniff\r\n"
              "connection: close\r\n"
              "\r\n");
    // Four characters but five bytes: content-length counts bytes, or the browser would cut the
    // page short.
    const std::string body = "caf\xC3\xA9";
    EXPECT_NE(response_text(kOk, body).find("content-length: 5\r\n"), std::string::npos);
}

// Style and logo are written into the page itself, which the content-security-policy header
// requires: it allows inline style and data: images and nothing else.
TEST(LoopbackPage, PageHoldsStyleLogoHeadingAndParagraph) {
    const std::string page = loopback_page("Your store is connected", "You can close this tab.");
    EXPECT_EQ(page.rfind("<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">", 0), 0u);
    EXPECT_NE(page.find("<title>Pennyfold</title><style>" + std::string(page_css()) + "</style>"), std::string::npos);
    EXPECT_NE(page.find("<img src=\"data:image/png;base64," + logo_base64() + "\" alt=\"Orvane\">"), std::string::npos);
    EXPECT_NE(page.find("<h1>Your store is connected</h1><p>You can close this tab.</p></div></main></body></html>"),
              std::string::npos);
    EXPECT_EQ(page.find('\n'), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    // The logo is a 128 x 128 PNG and its Base64 text is padded standard Base64.
    const std::string_view png = logo_png();
    // The header fields read below end at byte 23: a PNG keeps its width in bytes 16 to 19 and its
    // height in 20 to 23, highest byte first, so 19 and 23 are the lowest bytes.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(static_cast<unsigned char>(png[19]), 128);
    EXPECT_EQ(static_cast<unsigned char>(png[23]), 128);
    EXPECT_EQ(logo_base64().size(), 4 * ((png.size() + 2) / 3));
    // Equal addresses show that the text is kept and returned by reference, not encoded anew for
    // each call.
    EXPECT_EQ(&logo_base64(), &logo_base64());
    EXPECT_NE(page_css().find("@media (max-width:420px){.card{padding:22px 18px}}"), std::string::npos);
}

// A listener that accepts "/callback" with state "s1" and a code, like the
// sign-in does. Its callbacks share what they record: they may still be
// finishing when a test ends.
struct Record {
    // Setting a promise twice throws, so the listener must report a return at most once.
    std::promise<void> returned;
    std::vector<std::string> lines;  // every request line judged
    std::mutex m;
};

struct Served {
    ListenerPtr listener;
    std::shared_ptr<Record> record = std::make_shared<Record>();
    // A promise gives out its future only once, so it is taken here and kept. It must stay
    // declared after record, since members are initialised in that order.
    std::future<void> returned = record->returned.get_future();
    // Returns a copy made under the lock, because the listener may still be adding lines.
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> g(record->m);
        return record->lines;
    }
};

// Both callbacks hold their own reference to the record and none to the Served, so they can still
// run after the test has let the Served go.
std::unique_ptr<Served> serve_callback(std::chrono::milliseconds head_limit = std::chrono::seconds(10)) {
    auto s = std::make_unique<Served>();
    auto bound = Listener::bind(head_limit);
    EXPECT_TRUE(bound.is_ok()) << bound.error();
    s->listener = bound.value();
    s->listener->serve(
        [record = s->record](const std::string& line, const std::string&) -> std::optional<std::string> {
            {
                std::lock_guard<std::mutex> g(record->m);
                record->lines.push_back(line);
            }
            const auto pairs = return_query(line, "/callback");
            // The order matters: pairs is empty when method or path do not match, and must not be
            // read then.
            if (!pairs || !return_checked(*pairs, "s1", kIssuer) || !query_param(*pairs, "code")) return std::nullopt;
            return loopback_page("Done", "Bye");
        },
        [record = s->record] { record->returned.set_value(); });
    return s;
}

TEST(LoopbackListener, BindsLoopbackAtASystemPort) {
    auto s = serve_callback();
    EXPECT_NE(s->listener->port(), 0);
}

// All requests go to one listener, so the final 200 proves that the four refusals before it did
// not end the wait.
TEST(LoopbackListener, RefusedRequestsGet404AndTheWaitGoesOn) {
    auto s = serve_callback();
    const std::uint16_t port = s->listener->port();
    const char* refused[] = {
        "/elsewhere?state=s1&code=c",        // wrong path
        "/callback?state=bad&code=c",        // bad state
        "/callback?code=c",                  // no state
        "/callback?state=s1&code=c&iss=x",   // wrong issuer
    };
    for (const char* target : refused) {
        const auto answer = http_exchange(port, get_request(target));
        ASSERT_TRUE(answer) << target;
        EXPECT_EQ(status_line(*answer), "HTTP/1.1 404 Not Found") << target;
        EXPECT_NE(answer->find("content-length: 0\r\n"), std::string::npos);
        EXPECT_EQ(body_of(*answer), "");
        EXPECT_NE(answer->find("connection: close\r\n"), std::string::npos);
    }
    // A return without "iss" is accepted; its page is written, then the port closes.
    const auto answer = http_exchange(port, get_request("/callback?state=s1&code=c"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(status_line(*answer), "HTTP/1.1 200 OK");
    EXPECT_EQ(body_of(*answer), loopback_page("Done", "Bye"));
    EXPECT_NE(answer->find("content-length: " + std::to_string(body_of(*answer).size()) + "\r\n"), std::string::npos);
    // The port is tried again only after the return has been reported; the answer alone does not
    // show that the listener is done.
    s->returned.wait();
    EXPECT_FALSE(http_exchange(port, get_request("/callback?state=s1&code=c")).has_value());
    EXPECT_EQ(s->lines().front(), "GET /elsewhere?state=s1&code=c HTTP/1.1");
}

TEST(LoopbackListener, LongHeadIsCutAt8192BytesAndStillAnswered) {
    auto s = serve_callback();
    RawClient c(s->listener->port());
    ASSERT_TRUE(c.connected());
    // The text before the a's is 28 bytes, so 10028 are sent and 8192 kept, 8164 of them a's.
    // State and code lie before the cut, so the line still passes.
    c.send("GET /callback?state=s1&code=" + std::string(10000, 'a'));  // no line end, no blank line
    const std::string answer = c.read_all();
    EXPECT_EQ(status_line(answer), "HTTP/1.1 200 OK");
    const auto lines = s->lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), kHeadLimit);
}

// The unfinished line does match the path; the 404 comes from the missing state.
TEST(LoopbackListener, HeadClosedEarlyIsJudgedAsItStands) {
    auto s = serve_callback();
    RawClient c(s->listener->port());
    c.send("GET /callback");
    c.close_sending();
    EXPECT_EQ(status_line(c.read_all()), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(s->lines(), std::vector<std::string>{"GET /callback"});
}

TEST(LoopbackListener, SlowHeadIsDroppedWithoutAnswerAndTheNextIsServed) {
    auto s = serve_callback(std::chrono::milliseconds(200));
    RawClient idle(s->listener->port());
    ASSERT_TRUE(idle.connected());
    RawClient real(s->listener->port());  // waits in the accept queue behind the idle one
    real.send(get_request("/callback?state=s1&code=c"));
    EXPECT_EQ(idle.read_all(), "");  // closed without a byte
    EXPECT_EQ(status_line(real.read_all()), "HTTP/1.1 200 OK");
    // Only the real request was judged: a head that runs out of time never reaches the callback.
    EXPECT_EQ(s->lines().size(), 1u);
}

TEST(LoopbackListener, CloseShutsThePortAtOnce) {
    auto s = serve_callback();
    const std::uint16_t port = s->listener->port();
    RawClient reading(port);  // held open while the listener closes
    ASSERT_TRUE(reading.connected());
    s->listener->close();
    // A second close must do no harm.
    s->listener->close();
    EXPECT_FALSE(http_exchange(port, get_request("/callback?state=s1&code=c")).has_value());
    EXPECT_EQ(reading.read_all(), "");
    // A wait of zero only looks at the future: closing is not reported as a return.
    EXPECT_EQ(s->returned.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
}

}  // namespace
}  // namespace pf::vault::loopback
