// Test helpers: a throw-away folder, a test certificate authority, a minisign
// key made with Debian's minisign, and the stand-in download host (host.py).
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pf::updates::testing {

std::string read_text(const std::filesystem::path& p);
void write_text(const std::filesystem::path& p, const std::string& text);
std::vector<std::uint8_t> read_bytes(const std::filesystem::path& p);
std::string base64(const std::string& bytes);
std::string unbase64(const std::string& text);
// Runs a command line (test-made arguments only); fails the test when it fails.
void run(const std::string& command);

class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
private:
    std::filesystem::path path_;
};

// A key pair made at test time; never stored anywhere else.
class SigningKey {
public:
    explicit SigningKey(const std::filesystem::path& dir);
    std::string pubkey_base64() const;  // Base64 of the whole .pub file
    // Base64 of the whole .minisig file for `file`.
    std::string sign(const std::filesystem::path& file, const std::string& trusted_comment,
                     bool legacy = false) const;
private:
    std::filesystem::path dir_;
};

// A CA and a 127.0.0.1 server certificate, then host.py serving `folder`.
class StandinHost {
public:
    StandinHost();
    ~StandinHost();
    const std::filesystem::path& folder() const { return dir_.path(); }
    std::string ca_file() const;
    std::string url(const std::string& path) const;
    // Sets the answer for one path (see host.py for the members).
    void route(const std::string& path, nlohmann::json answer);
    // Puts a file into the served folder.
    void put(const std::string& name, const std::string& bytes);
    std::vector<nlohmann::json> requests() const;
    // Forgets every route and request.
    void reset();
private:
    TempDir dir_;
    nlohmann::json routes_ = nlohmann::json::object();
    int port_ = 0;
    int pid_ = -1;
    int stdin_fd_ = -1;
};

}  // namespace pf::updates::testing
