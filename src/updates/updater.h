// The updater: reads the manifest's updater entry, checks the update
// endpoint and downloads the installer. What it speaks to the download host
// is documented in docs/updates.md.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/outcome.h"
#include "updates/http.h"
#include "updates/updates.h"

namespace pf::updates {

// The manifest's entry keys for this build: "<system>-<processor>-<kind>",
// then "<system>-<processor>".
std::vector<std::string> platform_keys();

// Reports one arrived piece: its length and the announced size.
using PieceFn = std::function<void(std::size_t, std::optional<std::uint64_t>)>;

// The network side, replaceable in tests.
class UpdaterBackend {
public:
    virtual ~UpdaterBackend() = default;
    // None: no newer version. Fails on any other answer or an unreadable
    // update manifest.
    virtual Outcome<std::optional<FoundUpdate>> check(const UpdaterSettings& settings) = 0;
    // The installer's bytes exactly as received (not yet verified).
    virtual Outcome<std::vector<std::uint8_t>> download(const FoundUpdate& update, const PieceFn& on_piece) = 0;
};

// Talks HTTPS to the endpoint and the installer's address.
class HttpsBackend : public UpdaterBackend {
public:
    Outcome<std::optional<FoundUpdate>> check(const UpdaterSettings& settings) override;
    Outcome<std::vector<std::uint8_t>> download(const FoundUpdate& update, const PieceFn& on_piece) override;
};

// Everything the update passes need besides Updates; the shell builds it once
// from the manifest.
struct UpdaterConfig {
    nlohmann::json plugin_settings;      // the manifest's plugin settings, holding "updater"
    std::string app_version;             // the running version
    std::optional<std::string> ca_file;  // trusted instead of the system store (test builds only)
    // The update manifest: 1 MiB at most, within 60 s.
    TransferLimits manifest_limits{30, 1024, 30, 1u << 20, 60};
    // The installer: 1 GiB at most, at 8 KiB a second at least over every
    // 30 s, so a pass ends however the host drips, and within 60 s plus its
    // size at 64 KiB a second, so a host just above that floor cannot hold
    // the pass (and the update lock) for a day.
    TransferLimits download_limits{30, 8192, 30, 1ull << 30, 0, 60, 64 * 1024};
    std::shared_ptr<UpdaterBackend> backend;  // none: HttpsBackend
};

// Reads the updater entry: `endpoints` (a text or a list of https addresses),
// `pubkey` (a minisign public-key file in Base64, which must parse) and
// `requireSignedVersion` (default true). Fails when the entry is unusable.
Outcome<UpdaterSettings> prepare_updater(const UpdaterConfig& config);

UpdaterBackend& backend_of(const UpdaterConfig& config);

// The config of this build: the manifest's plugin settings, the running
// version and, in test builds, the build's UPDATE_CA_FILE.
UpdaterConfig make_updater_config(const nlohmann::json& plugin_settings, const std::string& app_version);

// Reads an update manifest: the find when its version is greater than the
// running one, none otherwise; fails when it is unreadable.
Outcome<std::optional<FoundUpdate>> read_update_manifest(const std::string& text, const UpdaterSettings& settings);

std::string updater_user_agent(const std::string& app_version);

}  // namespace pf::updates
