// The service connection's strict readers refuse what the JSON library alone
// would take: bytes hidden after a NUL, and a byte-order mark; they take a
// lone surrogate escape, which the library alone refuses, as U+FFFD, and a
// number beyond the range of a double, which it refuses too, as null.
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

// One reader under test: a text it must take, and a call that reduces its own result type to taken
// or refused, so that all readers can share one table of variants.
struct Reader {
    const char* name;
    std::string valid;
    std::function<bool(const std::string&)> takes;
};

TEST(StrictReaders, NulBomAndTrailingText) {
    const Conn conn{"https://127.0.0.1/clients/pennyfold.json", "a", 10, "r", "mcp:tools"};
    // The stored connection's valid text comes from conn_json, so the "as written" variant also
    // checks that the writer's output is accepted by the reader. The event-stream reader gets the
    // text wrapped in a "data: " line and is asked for id 7, the id inside that text.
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
    // The s suffix makes a std::string that counts the bytes after the NUL. A plain literal would
    // end at the NUL, the text would come out as written, and the two NUL variants would test
    // nothing.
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
            // The trace names the reader and the variant, since the check below is one line shared
            // by 18 combinations.
            SCOPED_TRACE(std::string(r.name) + ", " + v.name);
            EXPECT_EQ(r.takes(v.make(r.valid)), v.taken);
        }
    }
}

TEST(StrictReaders, LoneSurrogateEscapesReadAsReplacement) {
    struct Case {
        const char* name;
        std::string text;  // a JSON string as written
        // No value means the text must be refused.
        std::optional<std::string> read;
    };
    // U+FFFD in UTF-8.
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
        // Fatal on purpose: once both sides agree, a parsed value guarantees that c.read holds one
        // too, so it can be dereferenced below.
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
            // The name is looked up in its replaced form, so replacement has to reach member names
            // and not just values.
            EXPECT_EQ((*record)[*c.read], 2);
        }
    }
    // Replaced surrogates still make a duplicate member.
    EXPECT_FALSE(parse_strict_object(R"({"\ud83d":1,"\udc00":2})"));
}

TEST(StrictReaders, NumbersBeyondADoubleReadAsNull) {
    // A 1 and 399 sevens, about 1.78e399, far above the largest double of about 1.8e308.
    const std::string digits400 = "1" + std::string(399, '7');
    struct Case {
        const char* name;
        std::string text;  // a JSON value as written
        // Two outcomes must be kept apart: Json(nullptr) is a number read as null, while no value
        // means the text is refused.
        std::optional<Json> read;
    };
    // What counts is the size of the whole number, not its digits or its exponent alone.
    // 0.000001e400 is 1e394 and still too large, whereas the 400 digits with e-399 come to
    // 1.777... and are kept. Too small a number gives zero, not null. Malformed numbers must stay
    // refused, so reading as null can't become a way round the grammar, and digits inside a string
    // are left as text.
    const Case cases[] = {
        {"1e400", "1e400", Json(nullptr)},
        {"-1e400", "-1e400", Json(nullptr)},
        {"a 400-digit integer", digits400, Json(nullptr)},
        {"a negative 400-digit integer", "-" + digits400, Json(nullptr)},
        {"a capital exponent with a sign", "2.5E+400", Json(nullptr)},
        {"just past the largest double", "1.8e308", Json(nullptr)},
        {"many zeros ahead of the digit", "0.000001e400", Json(nullptr)},
        {"the largest double is kept", "1.7976931348623157e308", Json(1.7976931348623157e308)},
        {"a 400-digit integer scaled back down", digits400 + "e-399", Json(1.7777777777777777)},
        {"too small is zero", "1e-400", Json(0.0)},
        {"a 25-digit integer is a double", "1234567890123456789012345", Json(1234567890123456789012345.0)},
        {"inside a text it stays text", R"("1e400")", Json("1e400")},
        {"after an escaped quote it stays text", R"("\"1e400")", Json("\"1e400")},
        {"among other values", "[1,1e400,\"x\",-1e400]", Json::parse(R"([1,null,"x",null])")},
        {"a leading zero is still refused", "01e400", std::nullopt},
        {"an exponent without digits is still refused", "1e", std::nullopt},
        {"a second point is still refused", "1.2.3e400", std::nullopt},
        {"text after the number is still refused", "1e400x", std::nullopt},
        {"a broken document is still refused", "[1e400,", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto any = parse_json(c.text);
        ASSERT_EQ(any.has_value(), c.read.has_value());
        if (any) {
            EXPECT_EQ(*any, *c.read);
        }
        // The number now stands directly before a closing brace, so its end must be found there
        // and not just at the end of the text.
        const auto record = parse_strict_object(R"({"a":1,"v":)" + c.text + "}");
        ASSERT_EQ(record.has_value(), c.read.has_value());
        if (record) {
            EXPECT_EQ((*record)["a"], 1);
            EXPECT_EQ((*record)["v"], *c.read);
        }
    }
    // A record whose field is such a number is no longer that record.
    EXPECT_FALSE(read_token_set(R"({"access_token":"a","expires_in":1e400,"refresh_token":"r"})"));
}

}  // namespace
}  // namespace pf::vault
