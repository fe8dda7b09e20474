// Starts the Orvane stand-in (tests/standin/standin.py) on a free loopback
// port with a fresh test authority, waits until it listens, and stops it.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

#include <nlohmann/json.hpp>

namespace pf::test {

class Standin {
public:
    Standin();   // throws std::runtime_error when it does not come up
    ~Standin();
    Standin(const Standin&) = delete;
    Standin& operator=(const Standin&) = delete;

    const std::string& base() const { return base_; }
    const std::string& ca_file() const { return ca_; }
    int port() const { return port_; }

    // POST base + "/_control/" + what with a JSON body; the JSON answer.
    nlohmann::json control(const std::string& what, const nlohmann::json& arg = nlohmann::json::object());
    void reset() { control("reset"); }
    void script(const nlohmann::json& entry) { control("script", entry); }
    void config(const nlohmann::json& values) { control("config", values); }
    nlohmann::json grant(const nlohmann::json& arg = nlohmann::json::object()) { return control("grant", arg); }
    // The requests the service received on a path, oldest first.
    std::vector<nlohmann::json> requests(const std::string& path);

    // Points the service connection at this stand-in and trusts its authority.
    void use_for_service() const;

    // One shared stand-in per test process, started on first use.
    static Standin& shared();

private:
    pid_t pid_ = -1;
    std::string dir_;
    std::string base_;
    std::string ca_;
    int port_ = 0;
};

}  // namespace pf::test
