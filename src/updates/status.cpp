/*
 * Turns an update status into JSON, letting the state alone decide which members appear, so a
 * value left in a field that the state does not use is not written.
 */
#include "updates/status.h"

namespace pf::updates {

const char* state_word(UpdateState state) {
    switch (state) {
    case UpdateState::Off: return "off";
    case UpdateState::Idle: return "idle";
    case UpdateState::Checking: return "checking";
    case UpdateState::Current: return "current";
    case UpdateState::Available: return "available";
    case UpdateState::Downloading: return "downloading";
    case UpdateState::Ready: return "ready";
    case UpdateState::Failed: return "failed";
    case UpdateState::DownloadFailed: return "download-failed";
    }
    // Reached only by a value outside the enumeration, since each named state returns above.
    return "failed";
}

nlohmann::ordered_json status_value(const UpdateStatus& status) {
    // The ordered type keeps the order of insertion; the plain json type would sort the members by
    // name and put received before state.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["state"] = state_word(status.state);
    switch (status.state) {
    case UpdateState::Available:
    case UpdateState::Ready:
    case UpdateState::DownloadFailed:
        out["version"] = status.version;
        break;
    case UpdateState::Downloading:
        out["version"] = status.version;
        out["received"] = status.received;
        if (status.total)
            out["total"] = *status.total;
        else
            out["total"] = nullptr;
        break;
    default:
        break;
    }
    return out;
}

std::string status_json(const UpdateStatus& status) { return status_value(status).dump(); }

}  // namespace pf::updates
