/*
 * Checks the updater entry that the manifest builds, and the rule that decides from such an entry
 * whether updates are configured: it takes both a key and an endpoint.
 */
#include <gtest/gtest.h>

#include "manifest/app_manifest.h"
#include "updates/updates.h"

using namespace pf::manifest;
using Json = nlohmann::json;

TEST(AppManifest, UpdaterEntryHasOneEndpointAndNoBuiltInKey) {
    const AppManifest m = build_app_manifest().value();
    const Json& u = m.plugins.at("updater");
    ASSERT_EQ(u.at("endpoints").size(), 1u);
    const std::string endpoint = u["endpoints"][0];
    EXPECT_EQ(endpoint.rfind("https://", 0), 0u);
    const std::string path = "/downloads/pennyfold/latest.json";
    // Compares the ending, whatever the host is; an endpoint shorter than `path` makes substr
    // throw, which also fails the test.
    EXPECT_EQ(endpoint.substr(endpoint.size() - path.size()), path);
    EXPECT_EQ(u.at("requireSignedVersion"), true);
    EXPECT_EQ(m.plugins.size(), 1u);
    // Configured exactly when the build was given a signing key.
    EXPECT_EQ(pf::updates::updater_configured(m.plugins), !build_updater_pubkey().empty());
}

TEST(AppManifest, UpdaterConfiguredFollowsKeyAndEndpoint) {
    const std::string key(152, 'A');
    struct Case { Json plugins; bool want; };
    // Each refused case spoils one thing: an empty or missing key, an empty, missing or numeric
    // endpoint list, an entry that is no object, or no entry at all. A single endpoint given as a
    // plain string counts like a list of one.
    const std::vector<Case> cases = {
        {{{"updater", updater_entry("https://dl.example.com/downloads/pennyfold/latest.json", key)}}, true},
        {{{"updater", updater_entry("https://dl.example.com/x", "")}}, false},
        {{{"updater", {{"endpoints", Json::array()}, {"pubkey", key}}}}, false},
        {{{"updater", {{"pubkey", key}}}}, false},
        {{{"updater", {{"endpoints", Json::array({"https://x/"})}}}}, false},
        {{{"updater", {{"endpoints", 5}, {"pubkey", key}}}}, false},
        {{{"updater", {{"endpoints", "https://x/"}, {"pubkey", key}}}}, true},
        {{{"updater", "on"}}, false},
        {Json::object(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(pf::updates::updater_configured(c.plugins), c.want) << c.plugins.dump();
}

