// The service connection's strict readers refuse what the JSON library alone
// would take: bytes hidden after a NUL, and a byte-order mark; they take a
// lone surrogate escape, which the library alone refuses, as U+FFFD.
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "vault/stored_connection.h"
#include "vault/strict_json.h"
#include "vault/token_provider.h"
#include "vault/tool_client.h"

namespace pf::vault {
namespace {

using namespace std::string_literals;

struct Reader {
    const char* name;
    std::string valid;
    std::function<bool(const std::string&)> takes;
};

TEST(StrictReaders, NulBomAndTrailingText) {
    const Conn conn{"https://127.0.0.1/clients/pennyfold.json", "a", 10, "r", "mcp:tools"};
    const Reader readers[] = {
        {"stored connection", conn_json(conn), [](const std::string& t) { return conn_from_json(t).has_value(); }},
        {"token answer", R"({"access_token":"a","expires_in":60,"refresh_token":"r"})",
         [](const std::string& t) { return read_token_set(t).has_value(); }},
        {"event-stream line", R"({"id":7,"result":{}})",
         [](const std::string& t) { return find_event_stream_message("data: " + t + "\n", 7).has_value(); }},
    };
    struct Variant {
        const char* name;
        std::function<std::string(const std::string&)> make;
        bool taken;
    };
    const Variant variants[] = {
        {"as written", [](const std::string& v) { return v; }, true},
        {"trailing white space", [](const std::string& v) { return v + " \t "; }, true},
        {"a NUL with bytes after it", [](const std::string& v) { return v + "\0 garbage }}}"s; }, false},
        {"a NUL alone at the end", [](const std::string& v) { return v + "\0"s; }, false},
        {"a byte-order mark", [](const std::string& v) { return "\xEF\xBB\xBF" + v; }, false},
        {"trailing text", [](const std::string& v) { return v + " x"; }, false},
    };
    for (const auto& r : readers) {
        for (const auto& v : variants) {
            SCOPED_TRACE(std::string(r.name) + ", " + v.name);
            EXPECT_EQ(r.takes(v.make(r.valid)), v.taken);
        }
    }
}

TEST(StrictReaders, LoneSurrogateEscapesReadAsReplacement) {
    struct Case {
        const char* name;
        std::string text;  // a JSON string as written
        std::optional<std::string> read;
    };
    const std::string fffd = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"a high surrogate at the end", R"("ab\ud83d")", "ab" + fffd},
        {"a low surrogate alone", R"("\uDC00b")", fffd + "b"},
        {"a high surrogate before another escape", R"("\ud83d\u0041")", fffd + "A"},
        {"two high surrogates", R"("\ud83d\ud83d\ude00")", fffd + "\xF0\x9F\x98\x80"},
        {"a pair is kept", R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {"an escaped backslash is not an escape", R"("\\ud83d")", "\\ud83d"},
        {"after an escaped quote", R"("\"\ud83d")", "\"" + fffd},
        {"a broken escape is still refused", R"("\ud8")", std::nullopt},
        {"a surrogate outside a string is still refused", R"(\ud83d)", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto any = parse_json(c.text);
        ASSERT_EQ(any.has_value(), c.read.has_value());
        if (any) {
            EXPECT_EQ(any->get<std::string>(), *c.read);
        }
        // The same inside a record, as a member's value and as its name; the
        // record's other members are read as they stand.
        const auto record = parse_strict_object(R"({"a":1,"v":)" + c.text + "," + c.text + ":2}");
        ASSERT_EQ(record.has_value(), c.read.has_value());
        if (record) {
            EXPECT_EQ((*record)["a"], 1);
            EXPECT_EQ((*record)["v"], *c.read);
            EXPECT_EQ((*record)[*c.read], 2);
        }
    }
    // Replaced surrogates still make a duplicate member.
    EXPECT_FALSE(parse_strict_object(R"({"\ud83d":1,"\udc00":2})"));
}

}  // namespace
}  // namespace pf::vault
