// The update status the shell publishes to the main window and answers.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace pf::updates {

enum class UpdateState {
    Off,             // this build has no update configuration
    Idle,            // configured, nothing published yet
    Checking,
    Current,         // no newer version
    Available,       // version
    Downloading,     // version, received, total
    Ready,           // version
    Failed,
    DownloadFailed,  // version
};

const char* state_word(UpdateState state);

struct UpdateStatus {
    UpdateState state = UpdateState::Idle;
    std::string version;                 // Available, Downloading, Ready, DownloadFailed
    std::uint64_t received = 0;          // Downloading
    std::optional<std::uint64_t> total;  // Downloading; null when unknown

    static UpdateStatus make(UpdateState state, std::string version = {}) {
        UpdateStatus s;
        s.state = state;
        s.version = std::move(version);
        return s;
    }
    static UpdateStatus off() { return make(UpdateState::Off); }
    static UpdateStatus idle() { return make(UpdateState::Idle); }
    static UpdateStatus checking() { return make(UpdateState::Checking); }
    static UpdateStatus current() { return make(UpdateState::Current); }
    static UpdateStatus failed() { return make(UpdateState::Failed); }
    static UpdateStatus available(std::string v) { return make(UpdateState::Available, std::move(v)); }
    static UpdateStatus ready(std::string v) { return make(UpdateState::Ready, std::move(v)); }
    static UpdateStatus download_failed(std::string v) { return make(UpdateState::DownloadFailed, std::move(v)); }
    static UpdateStatus downloading(std::string v, std::uint64_t received, std::optional<std::uint64_t> total) {
        UpdateStatus s = make(UpdateState::Downloading, std::move(v));
        s.received = received;
        s.total = total;
        return s;
    }

    bool operator==(const UpdateStatus&) const = default;
};

// Members in the order state, version, received, total, each only where the
// state has it; total is null when unknown, never left out.
nlohmann::ordered_json status_value(const UpdateStatus& status);
std::string status_json(const UpdateStatus& status);  // compact text of the above

}  // namespace pf::updates
