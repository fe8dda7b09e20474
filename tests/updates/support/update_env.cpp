#include "update_env.h"

namespace pf::updates::testing {

namespace {
StandinHost& shared_host() {
    static StandinHost host;  // stopped and removed when the program ends
    return host;
}
}  // namespace

// The key is made from the path of keys_dir, so keys_dir must stay declared before it: members are
// built in declaration order.
UpdateEnv::UpdateEnv() : host(shared_host()), key(keys_dir.path()) {
    host.reset();
    config.plugin_settings = {{"updater",
                               {{"endpoints", {host.url(kLatest)}},
                                {"pubkey", key.pubkey_base64()},
                                {"requireSignedVersion", true}}}};
    config.app_version = kAppVersion;
    config.ca_file = host.ca_file();
}

std::string UpdateEnv::signature_for(const std::string& bytes, const std::string& comment) {
    const auto file = keys_dir.path() / "to-sign";
    write_text(file, bytes);
    return key.sign(file, comment);
}

void UpdateEnv::offer(const std::string& version, const std::string& installer,
                      const std::optional<std::string>& signed_version, nlohmann::json installer_route) {
    host.put("installer.bin", installer);
    // Fields are parted by tabs; with signed_version 0.3.0 a tab and version:0.3.0 are added at
    // the end.
    std::string comment = "timestamp:1700000000\tfile:pennyfold.tar";
    if (signed_version) comment += "\tversion:" + *signed_version;
    nlohmann::json manifest = {{"version", version},
                               {"notes", "fixes"},
                               {"pub_date", "2026-01-02T03:04:05Z"},
                               {"platforms",
                                {{platform_keys().front(),
                                  {{"url", host.url(kInstaller)}, {"signature", signature_for(installer, comment)}}}}}};
    host.put("latest.json", manifest.dump());
    host.route(kLatest, {{"status", 200}, {"file", "latest.json"}});
    // A route left at its default arrives as null and becomes an empty object.
    if (installer_route.is_null()) installer_route = nlohmann::json::object();
    if (!installer_route.contains("file")) installer_route["file"] = "installer.bin";
    host.route(kInstaller, installer_route);
}

int UpdateEnv::requests_to(const std::string& path) const {
    int n = 0;
    for (const auto& r : host.requests())
        if (r.at("path") == path) ++n;
    return n;
}

}  // namespace pf::updates::testing
