/*
 * Checks version parsing and ordering: a table compares sorted versions pair by pair in both
 * directions, and smaller tests pin which texts the strict parser refuses and what the loose one
 * forgives.
 */
#include <gtest/gtest.h>

#include "base/semver.h"

namespace pf::updates {
namespace {

TEST(SemVer, PrecedenceTable) {
    // Each row sorts strictly before the next (the order of the semantic
    // versioning rules, pre-release identifiers included).
    const char* ordered[] = {
        "0.1.9",          "0.2.0-alpha",   "0.2.0-alpha.1", "0.2.0-alpha.beta", "0.2.0-beta",
        "0.2.0-beta.2",   "0.2.0-beta.4",  "0.2.0-beta.10", "0.2.0-beta.11a",   "0.2.0-rc.1",
        "0.2.0",          "0.2.1",         "0.10.0",        "1.0.0-0",          "1.0.0",
        "2.0.0",          "10.0.0",
    };
    const std::size_t n = sizeof(ordered) / sizeof(*ordered);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            auto a = parse_semver(ordered[i]);
            auto b = parse_semver(ordered[j]);
            ASSERT_TRUE(a && b) << ordered[i] << " " << ordered[j];
            // The position in the array gives the expected answer, so a new row must go in at its
            // sorted place. For "0.2.0-beta.2" (i = 5) and "0.2.0-beta.10" (j = 7) it is -1, which
            // plain text order would get wrong.
            const int want = i < j ? -1 : (i > j ? 1 : 0);
            EXPECT_EQ(compare_semver(*a, *b), want) << ordered[i] << " vs " << ordered[j];
        }
    }
}

TEST(SemVer, BuildMetadataDoesNotCount) {
    EXPECT_EQ(compare_semver(*parse_semver("1.2.3+a"), *parse_semver("1.2.3+b")), 0);
    // Equality still sees the metadata, so a compare result of 0 does not imply ==.
    EXPECT_FALSE(*parse_semver("1.2.3+a") == *parse_semver("1.2.3+b"));
}

TEST(SemVer, RefusesMalformed) {
    for (const char* bad : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.02.3", "1.2.03", "1.2.3-", "1.2.3-01",
                            "1.2.3-a..b", "1.2.3+", "1.2.3-a_b", " 1.2.3", "1.2.3 ", "v1.2.3", "1.2.x",
                            "99999999999999999999.0.0"}) {
        EXPECT_FALSE(parse_semver(bad)) << bad;
    }
    // Leading zeros are refused only in all-digit pre-release identifiers; 0a and 00a hold a
    // letter, and 001 is build metadata.
    EXPECT_TRUE(parse_semver("1.2.3-0a.00a+001"));
}

TEST(SemVer, LooseDropsLeadingVs) {
    EXPECT_EQ(parse_semver_loose("vv0.3.0"), parse_semver("0.3.0"));
    EXPECT_EQ(parse_semver_loose("0.3.0"), parse_semver("0.3.0"));
    EXPECT_FALSE(parse_semver_loose("V0.3.0"));
}

}  // namespace
}  // namespace pf::updates
