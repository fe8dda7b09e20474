// Answers whose final head never arrives (no valid status line, or a redirect
// that is not followed) are failures of the HTTPS layer, never answers with a
// status of 0, whoever asks: a client following redirects (the updater's) or
// one that follows none (the service's).
#include <string>

#include <gtest/gtest.h>

#include "base/http.h"
#include "support/update_env.h"
#include "updates/http.h"
#include "updates/passes.h"

namespace pf::updates {
namespace {

using testing::kLatest;
using testing::UpdateEnv;

// A body a careless reader would take: a JSON-RPC result, also read as a
// manifest of nothing new.
const std::string kBody = R"({"jsonrpc":"2.0","id":1,"result":{"ok":true}})";

std::string length() { return "Content-Length: " + std::to_string(kBody.size()) + "\r\n"; }

http::Result fetch(UpdateEnv& env, long max_redirects) {
    http::ClientRules rules;
    rules.user_agent = "answer-heads-test";
    rules.ca_file = env.host.ca_file();
    rules.connect_timeout_ms = 10000;
    rules.total_timeout_ms = 20000;
    rules.max_redirects = max_redirects;
    auto client = http::Client::open(rules);
    EXPECT_TRUE(client.is_ok());
    http::Request request;
    request.url = env.host.url(kLatest);
    return client.value()->perform(request);
}

TEST(AnswerHeads, AnAnswerWithoutAFinalStatusIsAFailure) {
    UpdateEnv env;
    env.host.put("body", kBody);
    const std::string http_elsewhere = "Location: http://127.0.0.1:1/elsewhere\r\n";
    struct Case {
        const char* name;
        std::string head;
        long max_redirects;
    };
    const Case cases[] = {
        {"no version", "HTTP/200 OK\r\nContent-Type: application/json\r\n" + length() + "\r\n", 0},
        {"no version, redirects followed", "HTTP/200 OK\r\nContent-Type: application/json\r\n" + length() + "\r\n", 5},
        {"an empty line", "\r\n", 0},
        {"nothing but the body", "", 5},
        {"a status that is no number", "HTTP/1.1 abc\r\n" + length() + "\r\n", 0},
        {"only an interim answer", "HTTP/1.1 100 Continue\r\n\r\n", 0},
        {"a redirect not followed", "HTTP/1.1 302 Found\r\n" + http_elsewhere + length() + "\r\n", 5},
        {"a 300 not followed", "HTTP/1.1 300 Multiple Choices\r\n" + http_elsewhere + length() + "\r\n", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.host.route(kLatest, {{"head", c.head}, {"file", "body"}});
        const http::Result result = fetch(env, c.max_redirects);
        ASSERT_FALSE(result.ok()) << "taken as an answer with status " << result.answer->head.status;
        EXPECT_EQ(result.failure.kind, http::ErrorKind::Answer) << result.failure.message;
        // The updater's check, on the same layer, fails as well.
        EXPECT_EQ(perform_check(env.updates, env.config, false), UpdateStatus::failed());
    }
}

TEST(AnswerHeads, AValidHeadIsStillAnAnswer) {
    UpdateEnv env;
    env.host.put("body", kBody);
    // Without a reason phrase, and a redirect where none are followed: the
    // head itself is the answer.
    env.host.route(kLatest, {{"head", "HTTP/1.1 200\r\n" + length() + "\r\n"}, {"file", "body"}});
    http::Result result = fetch(env, 0);
    ASSERT_TRUE(result.ok()) << result.failure.message;
    EXPECT_EQ(result.answer->head.status, 200);
    EXPECT_EQ(result.answer->body, kBody);
    env.host.route(kLatest, {{"head", "HTTP/1.1 302 Found\r\nLocation: https://127.0.0.1:1/x\r\nContent-Length: 0\r\n\r\n"}});
    result = fetch(env, 0);
    ASSERT_TRUE(result.ok()) << result.failure.message;
    EXPECT_EQ(result.answer->head.status, 302);
}

}  // namespace
}  // namespace pf::updates
