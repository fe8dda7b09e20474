/*
 * Lets tests watch a browser script and the shell hooks from outside. The script and the test
 * share one folder: the test writes the mode and the authority file there, and reads back the
 * opened addresses, the visits and the saved pages. Since the script runs as its own process,
 * those reads poll the files. Hook calls arrive in this process instead, so the recorder keeps
 * them under a mutex and wakes waiters through a condition variable.
 */
#include "loopback_browser.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <fstream>
#include <sstream>
#include <thread>

#include "vault/loopback.h"
#include "vault/shell_hooks.h"

namespace pf::vault::testing {
namespace {

namespace fs = std::filesystem;

// A file that does not exist yet gives an empty list, which lets callers poll before the script
// has written anything.
std::vector<std::string> read_lines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// Gives up after about 20 seconds (2000 rounds of 10 ms) and returns what is there, so callers
// must check the size before they index.
std::vector<std::string> wait_lines(const fs::path& path, std::size_t n) {
    // Bounded: the script runs on its own, so the test waits for its record.
    for (int i = 0; i < 2000; ++i) {
        auto lines = read_lines(path);
        if (lines.size() >= n) return lines;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return read_lines(path);
}

}  // namespace

std::string FakeBrowser::folder() {
    // One folder per test program, removed when the program ends.
    static const struct Folder {
        std::string path;
        Folder() {
            char tmpl[] = "/tmp/pf-fake-browser-XXXXXX";
            if (!mkdtemp(tmpl)) throw std::runtime_error("no temporary folder for the test browser");
            path = tmpl;
            const std::string scripts = std::string(PF_SOURCE_DIR) + "/tests/vault/support/fake-browser";
            const char* p = std::getenv("PATH");
            // The script's folder goes ahead of the old PATH, so a lookup of xdg-open finds it
            // first while other programs are still found.
            setenv("PATH", (scripts + ":" + (p ? p : "/usr/bin:/bin")).c_str(), 1);
            // Child processes inherit this variable.
            setenv("PF_FAKE_BROWSER_DIR", path.c_str(), 1);
        }
        ~Folder() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } dir;
    return dir.path;
}

FakeBrowser::FakeBrowser(const std::string& ca_file) {
    const fs::path dir = folder();
    // Records of an earlier test would otherwise count towards the n that the wait functions look
    // for.
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
    // The unnamed stream closes at the end of the statement, so the content is on disk before any
    // script starts.
    std::ofstream(dir / "ca") << ca_file;
    set_mode("follow");
}

void FakeBrowser::set_mode(const std::string& mode) { std::ofstream(fs::path(folder()) / "mode") << mode; }

std::vector<std::string> FakeBrowser::wait_opened(std::size_t n) { return wait_lines(fs::path(folder()) / "opened", n); }
std::vector<std::string> FakeBrowser::wait_visits(std::size_t n) { return wait_lines(fs::path(folder()) / "visits", n); }
std::vector<std::string> FakeBrowser::opened() { return read_lines(fs::path(folder()) / "opened"); }

// A page that was not written reads as an empty string.
std::string FakeBrowser::page(std::size_t visit) {
    std::ifstream in(fs::path(folder()) / ("page-" + std::to_string(visit) + ".html"));
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

void FakeBrowser::open(const std::string& url) {
    const std::string script = std::string(PF_SOURCE_DIR) + "/tests/vault/support/fake-browser/xdg-open";
    // The single quotes keep the shell from taking an & in the query as the end of the command.
    // The call returns when the script does.
    const int rc = std::system(("'" + script + "' '" + url + "'").c_str());
    (void)rc;
}

ShellRecorder::ShellRecorder() {
    ShellHooks hooks;
    // The hooks capture this, so the recorder must stay in place until its destructor puts empty
    // hooks back.
    hooks.emit = [this](const std::string& name, const nlohmann::json& payload) {
        {
            std::lock_guard<std::mutex> g(m_);
            events_.push_back({name, payload, "*"});
        }
        cv_.notify_all();
    };
    hooks.emit_to = [this](const std::string& label, const std::string& name, const nlohmann::json& payload) {
        {
            std::lock_guard<std::mutex> g(m_);
            events_.push_back({name, payload, label});
        }
        cv_.notify_all();
    };
    hooks.focus_main_window = [this] {
        std::lock_guard<std::mutex> g(m_);
        // This count wakes no one: wait_events looks at events alone.
        ++shown_;
    };
    set_shell_hooks(std::move(hooks));
}

ShellRecorder::~ShellRecorder() { set_shell_hooks(ShellHooks{}); }

std::vector<ShellRecorder::Event> ShellRecorder::events() {
    std::lock_guard<std::mutex> g(m_);
    return events_;
}

int ShellRecorder::shown() {
    std::lock_guard<std::mutex> g(m_);
    return shown_;
}

bool ShellRecorder::wait_events(std::size_t n) {
    std::unique_lock<std::mutex> l(m_);
    // The condition is tested before sleeping, so events that came earlier count and the call
    // returns at once.
    return cv_.wait_for(l, std::chrono::seconds(20), [&] { return events_.size() >= n; });
}

std::string query_value(const std::string& url, const std::string& key) {
    const auto q = url.find('?');
    if (q == std::string::npos) return "";
    return loopback::query_param(loopback::parse_form(url.substr(q + 1)), key).value_or("");
}

int loopback_port(const std::string& url) {
    const std::string prefix = "http://127.0.0.1:";
    if (url.rfind(prefix, 0) != 0) return 0;
    return std::atoi(url.c_str() + prefix.size());
}

}  // namespace pf::vault::testing
