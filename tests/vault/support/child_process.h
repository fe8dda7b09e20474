// Starts a helper process for a test and waits until it has written its
// ready file (a JSON object); stops it again.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

#include <nlohmann/json.hpp>

namespace pf::test {

struct Child {
    pid_t pid = -1;
    nlohmann::json ready;  // the ready file's content
};

// args[0] is looked up on the path; stdout goes nowhere. Throws
// std::runtime_error (with `what`) when it ends or does not get ready.
Child start_child(const std::vector<std::string>& args, const std::string& ready_file, const std::string& what);
// SIGTERM, a short wait, then SIGKILL.
void stop_child(pid_t pid);

}  // namespace pf::test
