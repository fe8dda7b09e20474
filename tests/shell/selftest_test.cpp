/*
 * Sets real environment variables and checks what the self-test switches make of them: whether the
 * mode is on, which look and type values are accepted, whether the full run is wanted and which
 * notes reach the lifecycle log. Those answers all hang on PEVEX_SELFTEST being exactly "1". The
 * environment belongs to the whole process, so the fixture clears the variables before and after
 * each test. The URL test needs no environment and uses no fixture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "base/lifecycle_log.h"
#include "shell/selftest.h"
#include "support/shell_fixture.h"

using pf::shell::selftest_enabled;
using pf::shell::selftest_full;
using pf::shell::selftest_note;
using pf::shell::selftest_shop;
using pf::shell::selftest_wanted;
using Json = nlohmann::json;

namespace {

// nullopt removes the variable, which is a different case from setting it to an empty string; the
// tables test both.
void set_or_clear(const char* name, std::optional<std::string> value) {
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
}

class Selftest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* v : {"PEVEX_SELFTEST", "PEVEX_SELFTEST_LOOK", "PEVEX_SELFTEST_TYPE", "PEVEX_SELFTEST_FULL"})
            unsetenv(v);
    }
    // Clears again afterwards, so a value left by the last test can't switch the mode on for a
    // later suite in the same process.
    void TearDown() override { SetUp(); }
};

}  // namespace

TEST_F(Selftest, ModeIsOnOnlyForExactlyOne) {
    const std::vector<std::pair<std::optional<std::string>, bool>> cases = {
        {std::nullopt, false}, {"1", true}, {"1 ", false}, {" 1", false}, {"01", false},
        {"true", false}, {"", false}, {"2", false},
    };
    for (const auto& [value, on] : cases) {
        set_or_clear("PEVEX_SELFTEST", value);
        EXPECT_EQ(selftest_enabled(), on) << value.value_or("<unset>");
        EXPECT_EQ(selftest_wanted(), on);
        if (!on) {
            EXPECT_EQ(selftest_shop(), Json::array({nullptr, nullptr}));
        }
    }
}

TEST_F(Selftest, LookAndTypeValues) {
    setenv("PEVEX_SELFTEST", "1", 1);
    // Accepted values are 1 to 24 characters of lowercase letters and hyphens: 24 times 'a' passes
    // and 25 times is refused, as are digits, capitals, underscores and spaces.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"soft-clay", true}, {"village", true}, {"-", true}, {std::string(24, 'a'), true},
        {std::string(25, 'a'), false}, {"", false}, {"Village", false}, {"v1", false},
        {"soft_clay", false}, {"soft clay", false}, {"caf\xc3\xa9", false},
    };
    for (const auto& [value, ok] : cases) {
        setenv("PEVEX_SELFTEST_LOOK", value.c_str(), 1);
        setenv("PEVEX_SELFTEST_TYPE", value.c_str(), 1);
        Json want = ok ? Json(value) : Json(nullptr);
        EXPECT_EQ(selftest_shop(), Json::array({want, want})) << value;
    }
    // The two values are judged separately, so a missing type gives null without losing the look.
    setenv("PEVEX_SELFTEST_LOOK", "soft-clay", 1);
    unsetenv("PEVEX_SELFTEST_TYPE");
    EXPECT_EQ(selftest_shop(), Json::array({"soft-clay", nullptr}));
    unsetenv("PEVEX_SELFTEST");
    EXPECT_EQ(selftest_shop(), Json::array({nullptr, nullptr}));
}

TEST_F(Selftest, FullNeedsTheMode) {
    setenv("PEVEX_SELFTEST_FULL", "1", 1);
    EXPECT_FALSE(selftest_full());
    setenv("PEVEX_SELFTEST", "1", 1);
    EXPECT_TRUE(selftest_full());
    setenv("PEVEX_SELFTEST_FULL", "true", 1);
    EXPECT_FALSE(selftest_full());
}

TEST_F(Selftest, NoteLogsPrintableAsciiUpTo500Bytes) {
    namespace fs = std::filesystem;
    // Made before the first note, so that lines written by earlier tests are not counted.
    pf::test::LogTail log;
    auto lines = [&] { return log.lines(); };
    selftest_note("while off");
    EXPECT_TRUE(lines().empty());
    setenv("PEVEX_SELFTEST", "1", 1);
    const std::string printable(500, '~');
    for (const std::string& text : {std::string(), printable, std::string(501, 'a'), std::string("a\tb"),
                                    std::string("a\nb"), std::string("caf\xc3\xa9"), std::string(" !~")})
        selftest_note(text);
    // Three of the seven notes pass. The empty one leaves just the prefix with its space, and the
    // third shows both ends of the printable range, space and '~'. The others are dropped whole,
    // not shortened or escaped.
    EXPECT_EQ(lines(), (std::vector<std::string>{"selftest ", "selftest " + printable, "selftest  !~"}));
}

TEST(SelftestUrl, QueryIsReplacedByExactlySelftest) {
    using pf::shell::selftest_url;
    EXPECT_EQ(selftest_url("index.html"), "index.html?selftest=1");
    EXPECT_EQ(selftest_url("pennyfold://app/index.html?mini=1&x=2"), "pennyfold://app/index.html?selftest=1");
    EXPECT_EQ(selftest_url("pennyfold://app/index.html?a#frag"), "pennyfold://app/index.html?selftest=1#frag");
}
