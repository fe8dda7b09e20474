// One update setup for tests: the stand-in host, a signing key, the updater
// config pointing at the host, and an Updates record with a recorder.
#pragma once
#include <memory>
#include <string>

#include "recorder.h"
#include "standin.h"
#include "updates/updater.h"

namespace pf::updates::testing {

inline constexpr const char* kAppVersion = "0.2.0-beta.4";
inline constexpr const char* kLatest = "/downloads/pennyfold/latest.json";
inline constexpr const char* kInstaller = "/files/pennyfold-0.3.0.tar";

class UpdateEnv {
public:
    UpdateEnv();
    StandinHost& host;  // one per test program (starting it is slow), reset per env
    TempDir keys_dir;
    SigningKey key;
    UpdaterConfig config;
    Updates updates;
    Recorder rec{updates};

    // Serves `installer` and a manifest offering `version` for it, signed
    // with a trusted comment naming `signed_version` (none: no version field).
    void offer(const std::string& version, const std::string& installer,
               const std::optional<std::string>& signed_version, nlohmann::json installer_route = {});
    std::string signature_for(const std::string& bytes, const std::string& comment);
    int requests_to(const std::string& path) const;
};

}  // namespace pf::updates::testing
