// The tool client against a tool endpoint built on the official MCP SDK's
// server: framing that was not written here.
#include <gtest/gtest.h>

#include "support/sdk_endpoint.h"
#include "support/vault_fixture.h"
#include "vault/tool_client.h"

using namespace pf::vault;
using pf::test::SdkEndpoint;
using pf::test::VaultTest;

namespace {

class SdkFramingTest : public VaultTest {};

// The answer of a call the service answered; a fault or a refused token
// fails the case (and reads as null).
Json answer_of(const ToolOutcome& got) {
    EXPECT_TRUE(got.is_ok()) << got.error();
    if (!got.is_ok()) return nullptr;
    EXPECT_TRUE(got.value()) << "a refused token";
    return got.value() ? *got.value() : Json(nullptr);
}

}  // namespace

TEST_F(SdkFramingTest, EventStreamsAndJsonMessagesAreRead) {
    SdkEndpoint sdk("sdk-token");
    for (const std::string& base : {sdk.base(), sdk.json_base()}) {
        SCOPED_TRACE(base);
        Json got = answer_of(send_tool_call(base, "sdk-token", "get_connection", Json::object()));
        EXPECT_EQ(got["structuredContent"]["stores"][0]["store"], "spring-garden");
        EXPECT_EQ(got["_meta"]["orvane/usage"]["limit"], 1000);
        EXPECT_EQ(got["content"][0]["text"], "connected");

        // A log notification comes first on the stream; the answer follows.
        got = answer_of(send_tool_call(base, "sdk-token", "get_live_signals", Json{{"window_minutes", 5}}));
        EXPECT_EQ(got["structuredContent"]["active_sessions"]["value"], 3);

        got = answer_of(send_tool_call(base, "sdk-token", "remove_store", Json{{"store", "gone"}}));
        EXPECT_EQ(got["isError"], true);
        EXPECT_EQ(got["_meta"]["orvane/error"], (Json{{"reason", "not_found"}}));
        EXPECT_EQ(got["content"][0]["text"], "The store gone is no longer on this connection.");

        const ToolOutcome refused = send_tool_call(base, "another-token", "get_connection", Json::object());
        ASSERT_TRUE(refused.is_ok()) << refused.error();
        EXPECT_FALSE(refused.value()) << "a refused token";
    }
}

TEST_F(SdkFramingTest, ArgumentsTheToolRefusesComeBackAsAToolError) {
    SdkEndpoint sdk("sdk-token");
    const Json got = answer_of(send_tool_call(sdk.base(), "sdk-token", "remove_store", Json{{"store", 7}}));
    EXPECT_EQ(got["isError"], true);
    EXPECT_NE(got["content"][0]["text"].get<std::string>().find("Invalid arguments"), std::string::npos);
}
