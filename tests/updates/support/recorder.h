// Captures what the update code emits and logs, and a clock tests step by hand.
#pragma once
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "updates/updates.h"

namespace pf::updates::testing {

struct Emitted {
    std::string window;
    std::string event;
    std::string payload;  // compact JSON text
};

class Recorder {
public:
    explicit Recorder(Updates& updates);
    std::vector<Emitted> events();
    std::vector<std::string> payloads();  // just the payload texts
    std::vector<std::string> states();    // just the "state" words
    std::vector<std::string> lines();
    void clear();

private:
    std::mutex m_;
    std::vector<Emitted> events_;
    std::vector<std::string> lines_;
};

// A steady clock that moves only when told.
class ManualClock {
public:
    std::chrono::steady_clock::time_point now() {
        std::lock_guard<std::mutex> g(m_);
        return t_;
    }
    void set_ms(long ms) {
        std::lock_guard<std::mutex> g(m_);
        t_ = std::chrono::steady_clock::time_point(std::chrono::milliseconds(1000000 + ms));
    }
private:
    std::mutex m_;
    std::chrono::steady_clock::time_point t_{std::chrono::milliseconds(1000000)};
};

}  // namespace pf::updates::testing
