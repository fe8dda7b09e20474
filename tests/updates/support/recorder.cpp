/*
 * Replaces the emit and log hooks of an Updates with ones that append to two lists, which tests
 * read back as copies. One mutex guards both lists, so hooks may run on other threads.
 */
#include "recorder.h"

namespace pf::updates::testing {

// The hooks hold a pointer to this recorder, so it must outlive any emit or log call made through
// updates.
Recorder::Recorder(Updates& updates) {
    updates.emit = [this](const std::string& window, const std::string& event, const nlohmann::ordered_json& payload) {
        std::lock_guard<std::mutex> g(m_);
        events_.push_back({window, event, payload.dump()});
    };
    updates.log = [this](const std::string& line) {
        std::lock_guard<std::mutex> g(m_);
        lines_.push_back(line);
    };
}

std::vector<Emitted> Recorder::events() {
    std::lock_guard<std::mutex> g(m_);
    return events_;
}

// Takes no lock itself: events() locks m_, and locking it twice on one thread would deadlock.
std::vector<std::string> Recorder::payloads() {
    std::vector<std::string> out;
    for (const auto& e : events()) out.push_back(e.payload);
    return out;
}

std::vector<std::string> Recorder::states() {
    std::vector<std::string> out;
    for (const auto& e : events()) out.push_back(nlohmann::json::parse(e.payload).at("state").get<std::string>());
    return out;
}

std::vector<std::string> Recorder::lines() {
    std::lock_guard<std::mutex> g(m_);
    return lines_;
}

void Recorder::clear() {
    std::lock_guard<std::mutex> g(m_);
    events_.clear();
    lines_.clear();
}

}  // namespace pf::updates::testing
