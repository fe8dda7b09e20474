/*
 * Runs tables of input and expected output through the two text helpers: one turns markup
 * characters into entities, the other puts U+FFFD in place of bytes that are not valid UTF-8.
 */
#include <gtest/gtest.h>

#include "platform/text.h"

using pf::platform::detail::escape_markup;
using pf::platform::detail::valid_utf8;

// An ampersand that already begins an entity is escaped again, so the body shows just what was
// typed.
TEST(Text, NotificationBodyShowsAsText) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"<b>bold</b>", "&lt;b&gt;bold&lt;/b&gt;"},
        {"Tom & Jerry", "Tom &amp; Jerry"},
        {"&amp;", "&amp;amp;"},
        {"say \"hi\" it's", "say &quot;hi&quot; it&apos;s"},
        {"caf\xC3\xA9 \xE2\x82\xAC" "5", "caf\xC3\xA9 \xE2\x82\xAC" "5"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(escape_markup(in), out) << in;
}

// The three bytes of an encoded surrogate give three replacement characters, while a lone lead
// byte at the end gives one.
TEST(Text, InvalidUtf8IsReplaced) {
    const std::pair<std::string, std::string> cases[] = {
        {"ok \xC3\xA9", "ok \xC3\xA9"},
        {"cut \xC3", "cut \xEF\xBF\xBD"},
        {"bad \xFF x", "bad \xEF\xBF\xBD x"},
        {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"emoji \xF0\x9F\x9B\x92", "emoji \xF0\x9F\x9B\x92"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(valid_utf8(in), out) << in;
}
