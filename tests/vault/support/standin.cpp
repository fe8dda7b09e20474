#include "standin.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include <curl/curl.h>

#include "vault/http_client.h"
#include "vault/service_address.h"
#include "child_process.h"

namespace pf::test {
namespace {

size_t collect(char* data, size_t size, size_t n, void* user) {
    static_cast<std::string*>(user)->append(data, size * n);
    // libcurl aborts the transfer if any other count is returned.
    return size * n;
}

}  // namespace

Standin::Standin() {
    char tmpl[] = "/tmp/pf-standin-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("no temporary folder for the stand-in");
    dir_ = tmpl;
    // The system's interpreter starts fastest; any python3 on the path will do.
    const std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    const std::string ready = dir_ + "/ready.json";
    // The build's test authority, made once and shared by every test program.
    const std::string certs = std::string(PF_BINARY_DIR) + "/test-certs";
    // Port 0 leaves the choice to the system, so test programs can run side by side; the real port
    // comes back in the ready file.
    Child child = start_child({python, std::string(PF_SOURCE_DIR) + "/tests/standin/standin.py", "--port", "0",
                               "--cert-dir", certs, "--ready-file", ready, "--exit-with-parent"},
                              ready, "the stand-in");
    pid_ = child.pid;
    port_ = child.ready["port"].get<int>();
    base_ = child.ready["base"].get<std::string>();
    ca_ = child.ready["ca"].get<std::string>();
}

Standin::~Standin() {
    stop_child(pid_);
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
    // libcurl keeps the pointer without copying, so body must live until the transfer is done.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    // Only a failed transfer throws here. An HTTP error status still counts as success to libcurl,
    // and its body goes on to the parser.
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
    // If the constructor throws, s stays unset and the next call tries again.
    static auto* s = new Standin();  // stopped at exit below
    static bool hooked = [] {
        // When this handler runs, both statics are already set, so the call inside it returns the
        // same instance and starts nothing new.
        std::atexit([] { delete &Standin::shared(); });
        return true;
    }();
    (void)hooked;
    return *s;
}

}  // namespace pf::test
