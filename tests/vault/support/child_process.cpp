/*
 * Runs a helper program beside a test and ties its life to a pid. Starting spawns it, polls for
 * the ready file while watching for an early exit, and returns the parsed file with the pid. The
 * caller then owns the process and must hand the pid to the stop function, which also reaps it.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace pf::test {

Child start_child(const std::vector<std::string>& args, const std::string& ready_file, const std::string& what) {
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    // The pointers lead into copy, which must therefore outlive the spawn call.
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    Child child;
    const int rc = posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error(what + ": " + args[0] + " could not be started");
    // The ready file appears (renamed into place) once the process listens.
    for (int i = 0; i < 3000 && !std::filesystem::exists(ready_file); ++i) {
        // At 10 ms a round, 3000 rounds bound the wait to about 30 seconds.
        int status = 0;
        if (waitpid(child.pid, &status, WNOHANG) == child.pid)
            throw std::runtime_error(what + " ended before it was ready");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(ready_file);
    if (!in) {
        stop_child(child.pid);
        throw std::runtime_error(what + " did not get ready");
    }
    std::stringstream text;
    text << in.rdbuf();
    child.ready = nlohmann::json::parse(text.str());
    return child;
}

void stop_child(pid_t pid) {
    // To kill(), -1 means every process it may signal and 0 the caller's own group, so a child
    // that was not started must stop here.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    // SIGKILL can't be caught, so this blocking wait ends and leaves no zombie.
    waitpid(pid, &status, 0);
}

}  // namespace pf::test
