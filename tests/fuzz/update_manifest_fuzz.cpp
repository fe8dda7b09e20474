// The update host's manifest, read against a running version: only a later
// version is ever offered.
#include "base/semver.h"
#include "fuzz_rule.h"
#include "updates/updater.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    pf::updates::UpdaterSettings settings;
    settings.endpoints = {"https://updates.example/latest.json"};
    settings.app_version = "1.4.0";
    auto found = pf::updates::read_update_manifest(std::string(pf::fuzz::text_of(data, size)), settings);
    if (found.is_ok() && found.value()) {
        auto offered = pf::parse_semver_loose(found.value()->version);
        pf::fuzz::rule(offered && pf::compare_semver(*offered, *pf::parse_semver_loose(settings.app_version)) > 0,
                       "only a later version is offered");
    }
    return 0;
}
