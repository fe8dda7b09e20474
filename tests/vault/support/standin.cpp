#include "standin.h"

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

#include <curl/curl.h>

#include "vault/http_client.h"
#include "vault/service_address.h"

extern char** environ;

namespace pf::test {
namespace {

size_t collect(char* data, size_t size, size_t n, void* user) {
    static_cast<std::string*>(user)->append(data, size * n);
    return size * n;
}

}  // namespace

Standin::Standin() {
    char tmpl[] = "/tmp/pf-standin-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("no temporary folder for the stand-in");
    dir_ = tmpl;
    const std::string script = std::string(PF_SOURCE_DIR) + "/tests/standin/standin.py";
    const std::string ready = dir_ + "/ready.json";
    // The system's interpreter starts fastest; any python3 on the path will do.
    const std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    std::vector<std::string> args = {python, script, "--port", "0", "--cert-dir", dir_ + "/certs",
                                     "--ready-file", ready, "--exit-with-parent"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, python.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        throw std::runtime_error("python3 could not be started");
    }
    posix_spawn_file_actions_destroy(&actions);
    // Readiness: the ready file appears once the socket listens.
    for (int i = 0; i < 3000; ++i) {
        if (std::filesystem::exists(ready)) break;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("the stand-in ended before it listened");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(ready);
    if (!in) throw std::runtime_error("the stand-in did not come up");
    std::stringstream text;
    text << in.rdbuf();
    auto info = nlohmann::json::parse(text.str());
    port_ = info["port"].get<int>();
    base_ = info["base"].get<std::string>();
    ca_ = info["ca"].get<std::string>();
}

Standin::~Standin() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 200; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) { pid_ = -1; break; }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

nlohmann::json Standin::control(const std::string& what, const nlohmann::json& arg) {
    CURL* curl = curl_easy_init();
    std::string body = arg.dump(), answer;
    curl_slist* headers = curl_slist_append(nullptr, "content-type: application/json");
    const std::string url = base_ + "/_control/" + what;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca_.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) throw std::runtime_error(std::string("stand-in control failed: ") + curl_easy_strerror(rc));
    return nlohmann::json::parse(answer);
}

std::vector<nlohmann::json> Standin::requests(const std::string& path) {
    std::vector<nlohmann::json> out;
    const nlohmann::json all = control("requests");
    for (const auto& r : all["requests"])
        if (r["path"] == path) out.push_back(r);
    return out;
}

void Standin::use_for_service() const {
    vault::set_service_url_for_tests(base_);
    vault::set_ca_file_for_tests(ca_);
}

Standin& Standin::shared() {
    static auto* s = new Standin();  // stopped at exit below
    static bool hooked = [] {
        std::atexit([] { delete &Standin::shared(); });
        return true;
    }();
    (void)hooked;
    return *s;
}

}  // namespace pf::test
