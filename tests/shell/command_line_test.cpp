/*
 * Checks which arguments are answered with text and exit code 0 and which let the app start. Each
 * case gives the expected beginning of the text, or nullopt when there must be no answer.
 */
#include <gtest/gtest.h>

#include "shell/command_line.h"

using pf::shell::answer_command_line;

// Arguments are matched whole and in order: others are passed over, the first match decides, and
// "--" ends the search.
TEST(CommandLine, HelpAndVersionAnswerEverythingElseStarts) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::optional<std::string> starts_with;  // nullopt: the app starts
    };
    const std::vector<Case> cases = {
        {"no arguments", {}, std::nullopt},
        {"--version", {"--version"}, "Pennyfold 1.2.3-beta.1\n"},
        {"-V", {"-V"}, "Pennyfold 1.2.3-beta.1\n"},
        {"--help", {"--help"}, "Usage: pennyfold [--help] [--version]\n"},
        {"-h after a toolkit option", {"--display=:3", "-h"}, "Usage: pennyfold"},
        {"the first of two wins", {"--version", "--help"}, "Pennyfold 1.2.3-beta.1\n"},
        {"after -- nothing is ours", {"--", "--version"}, std::nullopt},
        {"a toolkit option alone", {"--display=:3"}, std::nullopt},
        {"a look-alike", {"--versions"}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto got = answer_command_line(c.args, "1.2.3-beta.1");
        // An ASSERT, because the lines below dereference both optionals.
        ASSERT_EQ(got.has_value(), c.starts_with.has_value()) << c.name;
        if (!got) continue;
        EXPECT_EQ(got->exit_code, 0) << c.name;
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(got->text.rfind(*c.starts_with, 0), 0u) << c.name << ": " << got->text;
        EXPECT_EQ(got->text.back(), '\n') << c.name;
    }
}
