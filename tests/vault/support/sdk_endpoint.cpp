#include "sdk_endpoint.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "child_process.h"
#include "standin.h"

namespace pf::test {

SdkEndpoint::SdkEndpoint(const std::string& token) {
    char tmpl[] = "/tmp/pf-sdk-endpoint-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("no temporary folder");
    dir_ = tmpl;
    const std::string certs = std::filesystem::path(Standin::shared().ca_file()).parent_path();
    const std::string ready = dir_ + "/ready.json";
    Child child = start_child({"node", std::string(PF_SOURCE_DIR) + "/tests/standin/mcp_sdk_server.mjs", "--cert",
                               certs + "/server.pem", "--key", certs + "/server.key", "--token", token,
                               "--ready-file", ready},
                              ready, "the SDK endpoint (npm packages installed?)");
    pid_ = child.pid;
    port_ = child.ready["port"].get<int>();
}

SdkEndpoint::~SdkEndpoint() {
    stop_child(pid_);
    // With an error code, a failed removal can't throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

}  // namespace pf::test
