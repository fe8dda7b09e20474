/*
 * Scans the arguments in order and builds the text for the first help or version option found.
 * Printing it and exiting are left to the caller.
 */
#include "shell/command_line.h"

namespace pf::shell {

std::optional<CommandLineAnswer> answer_command_line(const std::vector<std::string>& args,
                                                     const std::string& version) {
    for (const auto& arg : args) {
        // Options after a bare -- are not ours: "-- --help" gives nullopt, so the app starts.
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h")
            return CommandLineAnswer{
                "Usage: pennyfold [--help] [--version]\n"
                "Watch your online store's visitors as shoppers in a tiny shop.\n"
                "Started while it already runs, it brings the running copy's window forward.\n"
                "\n"
                "  -h, --help     show this help and exit\n"
                "  -V, --version  show the version and exit\n",
                0};
        if (arg == "--version" || arg == "-V") return CommandLineAnswer{"Pennyfold " + version + "\n", 0};
    }
    return std::nullopt;
}

}  // namespace pf::shell
