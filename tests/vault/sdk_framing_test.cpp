// The tool client against a tool endpoint built on the official MCP SDK's
// server: framing that was not written here.
#include <gtest/gtest.h>

#include "support/sdk_endpoint.h"
#include "support/vault_fixture.h"
#include "vault/tool_client.h"

using namespace pf::vault;
using pf::test::SdkEndpoint;
using pf::test::VaultTest;

class SdkFramingTest : public VaultTest {};

TEST_F(SdkFramingTest, EventStreamsAndJsonMessagesAreRead) {
    SdkEndpoint sdk("sdk-token");
    for (const std::string& base : {sdk.base(), sdk.json_base()}) {
        SCOPED_TRACE(base);
        ToolOutcome got = send_tool_call(base, "sdk-token", "get_connection", Json::object());
        ASSERT_EQ(got.kind, ToolOutcome::Kind::Value) << got.fault;
        EXPECT_EQ(got.value["structuredContent"]["stores"][0]["store"], "spring-garden");
        EXPECT_EQ(got.value["_meta"]["orvane/usage"]["limit"], 1000);
        EXPECT_EQ(got.value["content"][0]["text"], "connected");

        // A log notification comes first on the stream; the answer follows.
        got = send_tool_call(base, "sdk-token", "get_live_signals", Json{{"window_minutes", 5}});
        ASSERT_EQ(got.kind, ToolOutcome::Kind::Value) << got.fault;
        EXPECT_EQ(got.value["structuredContent"]["active_sessions"]["value"], 3);

        got = send_tool_call(base, "sdk-token", "remove_store", Json{{"store", "gone"}});
        ASSERT_EQ(got.kind, ToolOutcome::Kind::Value) << got.fault;
        EXPECT_EQ(got.value["isError"], true);
        EXPECT_EQ(got.value["_meta"]["orvane/error"], (Json{{"reason", "not_found"}}));
        EXPECT_EQ(got.value["content"][0]["text"], "The store gone is no longer on this connection.");

        got = send_tool_call(base, "another-token", "get_connection", Json::object());
        EXPECT_EQ(got.kind, ToolOutcome::Kind::Refused);
    }
}

TEST_F(SdkFramingTest, ArgumentsTheToolRefusesComeBackAsAToolError) {
    SdkEndpoint sdk("sdk-token");
    ToolOutcome got = send_tool_call(sdk.base(), "sdk-token", "remove_store", Json{{"store", 7}});
    ASSERT_EQ(got.kind, ToolOutcome::Kind::Value) << got.fault;
    EXPECT_EQ(got.value["isError"], true);
    EXPECT_NE(got.value["content"][0]["text"].get<std::string>().find("Invalid arguments"), std::string::npos);
}
