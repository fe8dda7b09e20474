// The tool endpoint made with the official MCP SDK (tests/standin/
// mcp_sdk_server.mjs), started on a free port with the stand-in's certificate.
#pragma once
#include <string>
#include <sys/types.h>

namespace pf::test {

class SdkEndpoint {
public:
    explicit SdkEndpoint(const std::string& token);  // throws when it does not come up
    ~SdkEndpoint();
    SdkEndpoint(const SdkEndpoint&) = delete;
    SdkEndpoint& operator=(const SdkEndpoint&) = delete;
    // Tool calls go to base() + "/mcp" (event streams) or json_base() + "/mcp".
    std::string base() const { return "https://127.0.0.1:" + std::to_string(port_); }
    std::string json_base() const { return base() + "/json"; }
private:
    pid_t pid_ = -1;
    std::string dir_;
    int port_ = 0;
};

}  // namespace pf::test
