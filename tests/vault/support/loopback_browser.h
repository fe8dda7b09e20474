// The test browser (support/fake-browser/xdg-open, first on PATH) and a
// recorder of what the service connection asks of the shell.
#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pf::vault::testing {

class FakeBrowser {
public:
    // Puts the script first on PATH (once per process) and empties its folder.
    explicit FakeBrowser(const std::string& ca_file);

    void set_mode(const std::string& mode);  // follow | ignore | wrong-state-first
    // Waits (bounded) until at least n addresses were opened / n visits ended.
    std::vector<std::string> wait_opened(std::size_t n);
    std::vector<std::string> wait_visits(std::size_t n);
    std::vector<std::string> opened();
    std::string page(std::size_t visit);  // 1-based
    // Runs the script itself on an address (as if the user clicked again).
    void open(const std::string& url);

    static std::string folder();
};

// The shell hooks of the service connection, recorded.
class ShellRecorder {
public:
    ShellRecorder();   // installs itself
    ~ShellRecorder();  // removes itself

    struct Event {
        std::string name;
        nlohmann::json payload;
        std::string window;  // the window it went to; "*" for every window
    };
    std::vector<Event> events();
    int shown();
    // Waits (bounded) for n events; false when they did not come.
    bool wait_events(std::size_t n);

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<Event> events_;
    int shown_ = 0;
};

// The value of the first query pair `key` of an address (form-decoded).
std::string query_value(const std::string& url, const std::string& key);
// The port of an "http://127.0.0.1:PORT/..." address.
int loopback_port(const std::string& url);

}  // namespace pf::vault::testing
