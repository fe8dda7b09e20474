// The checks that end a build with assertions, whatever this build is.
#undef NDEBUG
#include "base/outcome.h"

#include <gtest/gtest.h>

using pf::Outcome;

namespace {
// Only these cases read Outcomes of this type, so the checked reads compiled
// here are the only ones.
struct Sample {
    int n = 0;
};
}  // namespace

TEST(Outcome, CarriesAValueOrAFailureText) {
    const auto good = Outcome<Sample>::ok(Sample{7});
    ASSERT_TRUE(good.is_ok());
    EXPECT_EQ(good.value().n, 7);
    EXPECT_EQ(good.error(), "");
    const auto bad = Outcome<Sample>::fail("no disk");
    EXPECT_FALSE(bad.is_ok());
    EXPECT_EQ(bad.error(), "no disk");
}

TEST(Outcome, VoidCarriesOnlySuccessOrTheFailureText) {
    EXPECT_TRUE(Outcome<void>::ok().is_ok());
    EXPECT_EQ(Outcome<void>::ok().error(), "");
    const auto bad = Outcome<void>::fail("the thread could not be made");
    EXPECT_FALSE(bad.is_ok());
    EXPECT_EQ(bad.error(), "the thread could not be made");
}

// The page reads the word before the first colon: the word and message meet
// at one ": ", and a message's own colons stay in the message.
TEST(Outcome, AFaultWordAndMessageMakeTheTextThePageReads) {
    struct Case {
        const char* word;
        const char* message;
        const char* text;
    };
    const Case cases[] = {
        {"not-connected", "no store is connected", "not-connected: no store is connected"},
        {"failed", "keychain: locked", "failed: keychain: locked"},
        {"failed", "", "failed: "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pf::fault_text(c.word, c.message), c.text);
        const auto valued = Outcome<Sample>::fail(c.word, c.message);
        EXPECT_FALSE(valued.is_ok());
        EXPECT_EQ(valued.error(), c.text);
        const auto done = Outcome<void>::fail(c.word, std::string(c.message));
        EXPECT_FALSE(done.is_ok());
        EXPECT_EQ(done.error(), c.text);
    }
}

TEST(OutcomeDeathTest, ReadingTheValueOfAFailureEndsTheProgramNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto bad = Outcome<Sample>::fail("no disk");
            (void)bad.value();
        },
        "an Outcome's value was read, but it failed: no disk");
}
