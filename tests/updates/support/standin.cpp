/*
 * Gives the update tests real files, minisign signatures and an HTTPS host to talk to. Keys and
 * certificates come from command-line tools started through run(), and the host is a Python child
 * process working on a temporary folder. Test and host share that folder: the test writes routes
 * and files into it, and the host's port and request log are read back from it.
 */
#include "standin.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include <gtest/gtest.h>
#include <signal.h>
#include <sodium.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pf::updates::testing {
namespace fs = std::filesystem;

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_text(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::uint8_t> read_bytes(const fs::path& p) {
    std::string s = read_text(p);
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

std::string base64(const std::string& bytes) {
    if (sodium_init() < 0) return {};
    // The length macro counts the terminating NUL: 3 bytes give 4 characters plus 1, so 5 are
    // reserved and 4 remain.
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // the terminating NUL
    return out;
}

std::string unbase64(const std::string& text) {
    if (sodium_init() < 0) return {};
    // Decoded bytes never outnumber the Base64 characters, so the text's own size is enough room;
    // len then gives the real length.
    std::string out(text.size(), '\0');
    std::size_t len = 0;
    // No characters are set to be ignored, so even a trailing newline makes decoding fail, and the
    // caller gets an empty string.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                          &len, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
        return {};
    out.resize(len);
    return out;
}

// ASSERT_EQ returns from this function only: the test is marked failed, but the caller goes on to
// its next statement.
void run(const std::string& command) {
    int rc = std::system((command + " >/dev/null 2>&1").c_str());
    ASSERT_EQ(rc, 0) << command;
}

TempDir::TempDir() {
    std::random_device rd;
    // Process id plus a random number keeps test programs running side by side out of each other's
    // folders.
    path_ = fs::temp_directory_path() / ("pf-updates-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form does not throw on a failed removal, which matters in a destructor.
    fs::remove_all(path_, ec);
}

SigningKey::SigningKey(const fs::path& dir) : dir_(dir) {
    // -W makes a key without a password, so later signing does not stop at a prompt.
    run("minisign -G -W -f -p '" + (dir_ / "key.pub").string() + "' -s '" + (dir_ / "key.sec").string() + "'");
}

std::string SigningKey::pubkey_base64() const { return base64(read_text(dir_ / "key.pub")); }

std::string SigningKey::sign(const fs::path& file, const std::string& trusted_comment, bool legacy) const {
    const fs::path sig = dir_ / "last.minisig";
    // Without this, a failed signing run would return the signature left by the previous call.
    fs::remove(sig);
    // The comment goes through a file so tabs and quotes reach minisign as they are.
    write_text(dir_ / "comment.txt", trusted_comment);
    // The shell's $(cat ...) drops newlines at the end of the comment, so a trusted comment cannot
    // end in one.
    run(std::string("minisign -S ") + (legacy ? "-l " : "") + "-s '" + (dir_ / "key.sec").string() + "' -m '" +
        file.string() + "' -x '" + sig.string() + "' -t \"$(cat '" + (dir_ / "comment.txt").string() + "')\"");
    return base64(read_text(sig));
}

// The build's test authority and host certificate, made once (by the
// Orvane stand-in's own maker) and shared by every test program.
static const fs::path& shared_certs() {
    static const fs::path certs = [] {
        const fs::path dir = fs::path(PF_BINARY_DIR) / "test-certs";
        run("python3 -c 'import sys; sys.dont_write_bytecode = True; sys.path.insert(0, sys.argv[1]); "
            "import standin; standin.make_certificates(sys.argv[2])' '" +
            std::string(PF_SOURCE_DIR) + "/tests/standin' '" + dir.string() + "'");
        return dir;
    }();
    return certs;
}

StandinHost::StandinHost() {
    const fs::path d = dir_.path();
    const fs::path certs = shared_certs();
    write_text(d / "routes.json", "{}");

    // This pipe becomes the host's standard input. The parent keeps the write end until the
    // destructor closes it.
    int in_pipe[2];
    if (::pipe(in_pipe) != 0) ADD_FAILURE() << "pipe";
    const std::string script = std::string(PF_SOURCE_DIR) + "/tests/updates/support/host.py";
    const std::string port_file = (d / "port").string();
    pid_ = ::fork();
    // The child closes its own copy of the write end too; otherwise it could never see end of file
    // on its input.
    if (pid_ == 0) {
        ::dup2(in_pipe[0], 0);
        ::close(in_pipe[0]);
        ::close(in_pipe[1]);
        ::execlp("python3", "python3", script.c_str(), d.c_str(), (certs / "server.pem").c_str(), (certs / "server.key").c_str(),
                 port_file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in_pipe[0]);
    stdin_fd_ = in_pipe[1];
    // The port file is renamed into place once the host listens. A loaded machine can take many
    // seconds to start Python and load the certificates, so wait for it (or for the host's end).
    bool ended = false;
    // 6000 rounds of 10 ms allow about a minute. WNOHANG polls for an early exit, and a child
    // reaped here sets pid_ to -1 so that the destructor does not signal a process id that is no
    // longer ours.
    for (int i = 0; i < 6000 && !fs::exists(port_file); ++i) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            ended = true;
            pid_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // After a timeout the port file is missing, its text reads as empty and atoi gives 0, so both
    // ways of failing end in the check below.
    port_ = ended ? 0 : std::atoi(read_text(port_file).c_str());
    if (port_ <= 0) ADD_FAILURE() << "the stand-in host did not start";
}

StandinHost::~StandinHost() {
    if (stdin_fd_ >= 0) ::close(stdin_fd_);
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::string StandinHost::ca_file() const { return (shared_certs() / "ca.pem").string(); }

std::string StandinHost::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

// Rewrites the whole table, earlier routes included. The rename swaps it in as one step, so the
// host cannot read a half-written file.
void StandinHost::route(const std::string& path, nlohmann::json answer) {
    routes_[path] = std::move(answer);
    write_text(dir_.path() / "routes.json.tmp", routes_.dump());
    fs::rename(dir_.path() / "routes.json.tmp", dir_.path() / "routes.json");
}

void StandinHost::put(const std::string& name, const std::string& bytes) { write_text(dir_.path() / name, bytes); }

// Files added with put() stay in the folder; only the routes and the request log go.
void StandinHost::reset() {
    routes_ = nlohmann::json::object();
    write_text(dir_.path() / "routes.json", "{}");
    std::error_code ec;
    fs::remove(dir_.path() / "requests.log", ec);
}

// The log holds one JSON value per line, oldest first if the host appends; a missing log gives an
// empty list.
std::vector<nlohmann::json> StandinHost::requests() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir_.path() / "requests.log");
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

}  // namespace pf::updates::testing
