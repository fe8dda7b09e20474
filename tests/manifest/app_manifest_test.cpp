/*
 * Pins the values of the built app manifest: identity, window records, content security policy,
 * icon and number of granted operations. The tests build a fresh manifest through
 * build_app_manifest, mostly with default settings, and compare its fields with literals, so a
 * deliberate change to the manifest has to be made here as well. They share no state and can run
 * in any order. Version parsing is tested by itself, since the manifest's package version is such
 * a parsed value.
 */
#include <gtest/gtest.h>

#include "manifest/app_manifest.h"

using namespace pf::manifest;
using Json = nlohmann::json;

TEST(AppManifest, IdentityAndPackage) {
    const AppManifest m = build_app_manifest().value();
    EXPECT_EQ(m.product_name, "Pennyfold");
    EXPECT_EQ(m.version, "0.2.0-beta.4");
    EXPECT_EQ(m.identifier, "io.dovrin.lumiskpevex");
    EXPECT_EQ(m.package.name, "Pennyfold");
    EXPECT_EQ(m.package.version, (SemVer{0, 2, 0, "beta.4", ""}));
    EXPECT_EQ(m.package.authors, "");
    EXPECT_EQ(m.package.package_name, "lumisk-pevex");
    EXPECT_EQ(m.package.description.rfind("Pennyfold: ", 0), 0u);
}

// A malformed version is a failure the start-up reports, not a thrown error.
TEST(AppManifest, AVersionThatIsNotSemanticFails) {
    // Only the version is replaced; "0.2" fails because it lacks the third number.
    ManifestSettings settings;
    settings.version = "0.2";
    const auto m = build_app_manifest(settings);
    // Stops here on success, as there would be no error to read below.
    ASSERT_FALSE(m.is_ok());
    EXPECT_EQ(m.error(), "the version 0.2 is not a semantic version");
}

TEST(AppManifest, WindowRecords) {
    const AppManifest m = build_app_manifest().value();
    // An assertion that ends the test, because the two references below index into this list.
    ASSERT_EQ(m.windows.size(), 2u);
    const WindowSpec& main = m.windows[0];
    const WindowSpec& mini = m.windows[1];
    EXPECT_EQ(main.label, "main");
    EXPECT_EQ(mini.label, "mini");
    // The lookup returns a pointer into the manifest's own list, hence the comparison of
    // addresses. Labels match exactly: another case or a trailing space finds nothing.
    EXPECT_EQ(m.window("main"), &main);
    EXPECT_EQ(m.window("Main"), nullptr);
    EXPECT_EQ(m.window("main "), nullptr);
    for (const auto* w : {&main, &mini}) {
        EXPECT_TRUE(w->create);
        EXPECT_EQ(w->title, "Pennyfold");
        EXPECT_TRUE(w->shadow);
        EXPECT_EQ(w->url.find("http"), std::string::npos);
    }
    EXPECT_EQ(main.url, "index.html");
    EXPECT_EQ(mini.url, "index.html?mini=1");
    EXPECT_EQ(std::make_pair(main.width, main.height), std::make_pair(1440.0, 900.0));
    EXPECT_EQ(main.min_width, 900.0);
    EXPECT_EQ(main.min_height, 600.0);
    EXPECT_TRUE(main.center && main.visible && main.decorations && main.resizable);
    EXPECT_FALSE(main.transparent || main.always_on_top || main.skip_taskbar);
    EXPECT_EQ(main.theme, "");
    EXPECT_FALSE(main.effects.has_value());
    EXPECT_EQ(std::make_pair(mini.width, mini.height), std::make_pair(380.0, 528.0));
    EXPECT_FALSE(mini.min_width.has_value());
    EXPECT_FALSE(mini.visible || mini.decorations || mini.resizable || mini.center);
    EXPECT_TRUE(mini.transparent && mini.always_on_top && mini.skip_taskbar);
    EXPECT_EQ(mini.theme, "light");
    ASSERT_TRUE(mini.effects.has_value());
    EXPECT_EQ(mini.effects->effects, (std::vector<std::string>{"popover", "acrylic"}));
    EXPECT_EQ(mini.effects->radius, 12.0);
    EXPECT_FALSE(mini.effects->interactive);
    EXPECT_FALSE(mini.effects->color.has_value());
}

TEST(AppManifest, ContentSecurityPolicy) {
    // Spelled out in full, so that loosening any one source list shows up as a failure.
    EXPECT_EQ(content_security_policy(),
              "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
              "img-src 'self' data: blob: https:; media-src 'self' blob:; font-src 'self' data:; "
              "connect-src 'self' ipc: blob: data: https:; object-src 'none'; base-uri 'self'; "
              "form-action 'none'; frame-ancestors 'none'");
    EXPECT_EQ(build_app_manifest().value().content_security_policy, content_security_policy());
}

TEST(AppManifest, SemVerParsing) {
    EXPECT_EQ(parse_semver("1.2.3"), (SemVer{1, 2, 3, "", ""}));
    // The text after "-" becomes the fourth field and the text after "+" the fifth, each without
    // its sign.
    EXPECT_EQ(parse_semver("0.2.0-beta.4+b7"), (SemVer{0, 2, 0, "beta.4", "b7"}));
    // Among the refused forms are a leading zero ("01.2.3"), an empty pre-release ("1.2.3-") and
    // an empty part within one ("a..b").
    for (const char* bad : {"", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-", "1.2.3-a..b", "v1.2.3"})
        EXPECT_FALSE(parse_semver(bad).has_value()) << bad;
}

TEST(AppManifest, CarriesIconAndGrants) {
    const AppManifest m = build_app_manifest().value();
    ASSERT_TRUE(m.default_icon.has_value());
    EXPECT_EQ(m.default_icon->width, 32u);
    EXPECT_EQ(m.grants.ops.size(), 110u);
}
