// A page's message as the web view hands it over: read when it is within the
// size and nesting the shell takes, refused with a clear fault otherwise (and
// when it names a member twice, which a page's own values never do).
#include <string>

#include <gtest/gtest.h>

#include "platform/page_calls.h"

namespace pf::platform::detail {
namespace {

std::string nested(int depth, const std::string& inner = "1") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

std::string call_with_text(std::size_t bytes) {
    const std::string head = R"({"k":"invoke","n":"ping","a":{"t":")", tail = "\"}}";
    return head + std::string(bytes - head.size() - tail.size(), 'x') + tail;
}

TEST(PageMessage, SizeAndNestingLimits) {
    struct Case {
        const char* name;
        std::string text;
        const char* fault;  // nullptr: read
    };
    const Case cases[] = {
        {"a call", R"({"k":"invoke","n":"ping","a":{"x":[1,{"y":2}]}})", nullptr},
        {"nested to the limit", nested(kMaxPageMessageDepth), nullptr},
        {"one level deeper", nested(kMaxPageMessageDepth + 1), "nested too deeply"},
        {"nested 70,000 deep", nested(70000), "nested too deeply"},
        {"objects count as arrays do", std::string(200, '{') , "nested too deeply"},
        {"brackets inside a text are not nesting", "[\"" + std::string(500, '[') + "\\\"" + std::string(500, '{') + "\"]",
         nullptr},
        {"at the size limit", call_with_text(kMaxPageMessageBytes), nullptr},
        {"one byte over", call_with_text(kMaxPageMessageBytes + 1), "too large"},
        {"not JSON", "{oops", nullptr},
        {"a member named twice", R"({"k":"invoke","n":"set_update_prefs","a":{"prefs":{"autoCheck":true,"autoCheck":false}}})",
         "names a member twice"},
        {"the same name in two objects", R"({"k":"invoke","n":"x","a":{"v":{"v":1},"w":[{"v":2},{"v":3}]}})", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PageMessage got = read_page_message(c.text);
        if (c.fault) {
            EXPECT_NE(got.fault.find(c.fault), std::string::npos) << got.fault;
            EXPECT_TRUE(got.value.is_null());
        } else {
            EXPECT_EQ(got.fault, "");
        }
    }
    EXPECT_EQ(read_page_message(call_with_text(kMaxPageMessageBytes)).value["a"]["t"].get<std::string>().size(),
              kMaxPageMessageBytes - 38);
    EXPECT_TRUE(read_page_message("{oops").value.is_null());
}

// What a typed array of 256 KiB becomes on its way out of the page: one
// object of 262,144 members. It is read whole, its members in the order
// written, beside the other values a message holds.
TEST(PageMessage, ReadsManyMembersInTheirOrder) {
    constexpr int kMembers = 256 << 10;
    std::string text = R"({"k":"invoke","n":"ping","a":{"b":{)";
    for (int i = 0; i < kMembers; ++i) text += (i ? ",\"" : "\"") + std::to_string(i) + "\":" + std::to_string(i % 251);
    text += R"(},"z":[true,null,-1.5,"t",18446744073709551615]}})";
    const PageMessage got = read_page_message(text);
    ASSERT_EQ(got.fault, "");
    const Json& b = got.value["a"]["b"];
    ASSERT_EQ(b.size(), static_cast<std::size_t>(kMembers));
    int i = 0;
    for (const auto& [name, value] : b.items()) {
        ASSERT_EQ(name, std::to_string(i));
        ASSERT_EQ(value.get<int>(), i % 251);
        ++i;
    }
    EXPECT_EQ(got.value["a"]["z"].dump(), R"([true,null,-1.5,"t",18446744073709551615])");
    EXPECT_EQ(got.value.dump().size(), text.size());
    // a name given twice is found however many members come between
    EXPECT_NE(read_page_message(text.substr(0, text.size() - 49) + R"(,"7":1}}})").fault.find("names a member twice"),
              std::string::npos);
}

TEST(PageMessage, NumbersBeyondADoubleAreNotRead) {
    for (const char* text : {R"({"k":"invoke","n":"x","a":{"v":1e400}})", R"({"k":"invoke","n":"x","a":{"v":[-1e400]}})"}) {
        SCOPED_TRACE(text);
        const PageMessage got = read_page_message(text);
        EXPECT_EQ(got.fault, "");
        EXPECT_TRUE(got.value.is_null());
    }
}

}  // namespace
}  // namespace pf::platform::detail
