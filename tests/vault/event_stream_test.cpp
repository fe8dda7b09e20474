// Finding the JSON-RPC answer among an event stream's data lines.
#include <gtest/gtest.h>

#include "vault/tool_client.h"

using pf::vault::find_event_stream_message;

// Each row is a whole event stream searched for the answer with id 7. Data lines are taken one at
// a time: a line must start with "data:" exactly, parse as JSON by itself, and hold the integer 7
// as id beside a result or an error. Lines that fail are passed over and the search goes on.
TEST(EventStream, Table) {
    struct Case { const char* name; std::string text; std::optional<int> want; };
    // The n in a result shows which line was taken: where two lines answer id 7, they carry 1 and
    // 2, so a wanted 1 proves that the first is kept.
    const Case cases[] = {
        {"notification, other id, then the match",
         "data: {\"jsonrpc\":\"2.0\",\"method\":\"notifications/progress\"}\n\n"
         "data: {\"id\":6,\"result\":{\"n\":6}}\n\n"
         "data: {\"id\":7,\"result\":{\"n\":7}}\n\n", 7},
        {"no blank after data:", "data:{\"id\":7,\"result\":{\"n\":7}}\n", 7},
        {"upper-case Data: is not a data line", "Data: {\"id\":7,\"result\":{\"n\":7}}\n", std::nullopt},
        {"a blank before data:", " data: {\"id\":7,\"result\":{\"n\":7}}\n", std::nullopt},
        {"last line without a line feed", "event: message\ndata: {\"id\":7,\"result\":{\"n\":7}}", 7},
        {"carriage returns", "event: message\r\ndata: {\"id\":7,\"result\":{\"n\":7}}\r\n\r\n", 7},
        {"id written 1.0 does not match", "data: {\"id\":7.0,\"result\":{\"n\":7}}\n", std::nullopt},
        {"id as text does not match", "data: {\"id\":\"7\",\"result\":{\"n\":7}}\n", std::nullopt},
        {"no result or error", "data: {\"id\":7}\n", std::nullopt},
        {"split over two data lines", "data: {\"id\":7,\ndata: \"result\":{\"n\":7}}\n", std::nullopt},
        {"first match wins", "data: {\"id\":7,\"result\":{\"n\":1}}\ndata: {\"id\":7,\"result\":{\"n\":2}}\n", 1},
        {"bad line skipped", "data: {oops\ndata: {\"id\":7,\"error\":null}\n", -1},
        {"unicode white space trimmed", "data:\xC2\xA0{\"id\":7,\"result\":{\"n\":7}}\xE3\x80\x80\n", 7},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        auto got = find_event_stream_message(c.text, 7);
        if (!c.want) {
            EXPECT_FALSE(got) << c.name;
            continue;
        }
        ASSERT_TRUE(got) << c.name;
        // -1 stands for an error answer. That row's error is null, so the check asks only whether
        // the member is there.
        if (*c.want == -1) {
            EXPECT_TRUE(got->contains("error")) << c.name;
        } else {
            EXPECT_EQ((*got)["result"]["n"], *c.want) << c.name;
        }
    }
}
