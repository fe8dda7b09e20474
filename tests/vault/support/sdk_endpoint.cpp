#include "sdk_endpoint.h"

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
#include <vector>

#include <nlohmann/json.hpp>

#include "standin.h"

extern char** environ;

namespace pf::test {

SdkEndpoint::SdkEndpoint(const std::string& token) {
    char tmpl[] = "/tmp/pf-sdk-endpoint-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("no temporary folder");
    dir_ = tmpl;
    const std::string certs = std::filesystem::path(Standin::shared().ca_file()).parent_path();
    const std::string ready = dir_ + "/ready.json";
    std::vector<std::string> args = {"node", std::string(PF_SOURCE_DIR) + "/tests/standin/mcp_sdk_server.mjs",
                                     "--cert", certs + "/server.pem", "--key", certs + "/server.key",
                                     "--token", token, "--ready-file", ready};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&pid_, "node", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("node could not be started");
    for (int i = 0; i < 3000 && !std::filesystem::exists(ready); ++i) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("the SDK endpoint ended before it listened (npm packages installed?)");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(ready);
    if (!in) throw std::runtime_error("the SDK endpoint did not come up");
    std::stringstream text;
    text << in.rdbuf();
    port_ = nlohmann::json::parse(text.str())["port"].get<int>();
}

SdkEndpoint::~SdkEndpoint() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

}  // namespace pf::test
