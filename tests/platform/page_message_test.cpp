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

}  // namespace
}  // namespace pf::platform::detail
