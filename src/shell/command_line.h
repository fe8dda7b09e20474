// What the program says to --help and --version: answered on standard
// output before anything else starts, so neither needs a display nor
// touches a running copy.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace pf::shell {

struct CommandLineAnswer {
    std::string text;  // for standard output, ending in a newline
    int exit_code = 0;
};

// args without the program's name. nullopt: no option of ours, start the app
// (other arguments are the toolkit's, or a second start's, and are left).
std::optional<CommandLineAnswer> answer_command_line(const std::vector<std::string>& args,
                                                     const std::string& version);

}  // namespace pf::shell
