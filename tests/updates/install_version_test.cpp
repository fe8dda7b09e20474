// An update announced as "v0.3.0" installs as 0.3.0, and an install that
// fails never stops the passes after it from looking for updates.
#include <filesystem>

#include <gtest/gtest.h>

#include "support/standin.h"
#include "support/tar_writer.h"
#include "support/update_env.h"
#include "updates/commands.h"
#include "updates/install.h"
#include "base/semver.h"

namespace pf::updates {
namespace {

namespace fs = std::filesystem;
using testing::kLatest;
using testing::make_tar;
using testing::TarEntry;
using testing::UpdateEnv;

const TarEntry kProgram{"bin/pennyfold", "#!/bin/sh\necho new\n", '0', 0755};

ReadyUpdate signed_update(const testing::SigningKey& key, const fs::path& dir, const std::string& version,
                          const std::string& signed_version) {
    const auto archive = make_tar({kProgram});
    const fs::path file = dir / "update.tar";
    testing::write_text(file, testing::as_text(archive));
    ReadyUpdate r;
    r.update.version = version;
    r.update.signature = key.sign(file, "timestamp:1\tversion:" + signed_version);
    r.update.settings.pubkey = key.pubkey_base64();
    r.update.settings.require_signed_version = true;
    r.bytes = archive;
    return r;
}

TEST(InstallVersion, ALeadingVNamesTheFolderByTheVersionItself) {
    struct Case {
        const char* version;
        const char* signed_version;
    };
    for (const Case c : {Case{"v0.3.0", "0.3.0"}, Case{"v0.3.0", "v0.3.0"}, Case{"vv0.3.0-rc.1", "0.3.0-rc.1"}}) {
        SCOPED_TRACE(c.version);
        testing::TempDir dir, keys;
        testing::SigningKey key(keys.path());
        const fs::path root = dir.path() / "app";
        ArchiveInstaller installer(root);
        auto done = installer.install(signed_update(key, keys.path(), c.version, c.signed_version));
        ASSERT_TRUE(done.is_ok()) << done.error();
        const std::string folder(without_v(c.version));
        EXPECT_EQ(fs::read_symlink(root / "current"), fs::path("versions") / folder);
        EXPECT_TRUE(fs::exists(root / "versions" / folder / "bin" / "pennyfold"));
        // At the next start the installed copy counts as newer than the packaged one.
        EXPECT_EQ(newer_installed_program(root, "0.2.0-beta.4"), (root / "current" / "bin" / "pennyfold").string());
    }
}

TEST(InstallVersion, AVersionThatCannotNameAFolderIsStillRefused) {
    testing::TempDir dir, keys;
    testing::SigningKey key(keys.path());
    ArchiveInstaller installer(dir.path() / "app");
    for (const char* version : {"v", "0.3.0/../../x", "v0.3"}) {
        SCOPED_TRACE(version);
        auto done = installer.install(signed_update(key, keys.path(), version, version));
        ASSERT_FALSE(done.is_ok());
    }
    EXPECT_FALSE(fs::exists(dir.path() / "app" / "current"));
}

TEST(InstallVersion, AFailedInstallLeavesLaterPassesCheckingAgain) {
    UpdateEnv env;
    env.offer("0.3.0", "installer bytes", "0.3.0");
    ASSERT_EQ(check_update(env.updates, env.config)["state"], "ready");
    struct Refuses : Installer {
        int tries = 0;
        Outcome<std::string> install(const ReadyUpdate&) override {
            ++tries;
            return Outcome<std::string>::fail("the update's version cannot name a folder");
        }
        pf::Outcome<void> restart(const std::string&) override { return pf::Outcome<void>::fail("not reached"); }
    } installer;
    ASSERT_FALSE(restart_app(env.updates, installer).is_ok());
    // The update waits for "Try again" ...
    EXPECT_EQ(ready_version(env.updates), "0.3.0");
    // ... but the next passes ask the host again instead of only republishing "ready".
    const int asked = env.requests_to(kLatest);
    env.offer("0.3.1", "newer installer", "0.3.1");
    EXPECT_EQ(check_update(env.updates, env.config)["version"], "0.3.1");
    EXPECT_EQ(env.requests_to(kLatest), asked + 1);
    EXPECT_EQ(ready_version(env.updates), "0.3.1");
    // A fresh download is no failed install: the pass after it republishes "ready" again.
    EXPECT_EQ(check_update(env.updates, env.config)["state"], "ready");
    EXPECT_EQ(env.requests_to(kLatest), asked + 1);
    // "Try again" still reaches the installer.
    EXPECT_FALSE(restart_app(env.updates, installer).is_ok());
    EXPECT_EQ(installer.tries, 2);
}

TEST(InstallVersion, AFailedInstallStillWaitsAndIsNeverDownloadedAgain) {
    UpdateEnv env;
    env.offer("0.3.0", "installer bytes", "0.3.0");
    ASSERT_EQ(check_update(env.updates, env.config)["state"], "ready");
    struct Refuses : Installer {
        Outcome<std::string> install(const ReadyUpdate&) override {
            return Outcome<std::string>::fail("the disk is full");
        }
        pf::Outcome<void> restart(const std::string&) override { return pf::Outcome<void>::fail("not reached"); }
    } installer;
    ASSERT_FALSE(restart_app(env.updates, installer).is_ok());
    const int downloads = env.requests_to(testing::kInstaller);
    // The host still offers the waiting version, then nothing newer: a pass
    // and a download both answer the installer that waits.
    for (const char* offered : {"0.3.0", "0.2.0"}) {
        SCOPED_TRACE(offered);
        env.offer(offered, "installer bytes", offered);
        const auto pass = check_update(env.updates, env.config);
        const auto asked = download_update(env.updates, env.config);
        EXPECT_EQ(pass, asked);
        EXPECT_EQ(pass["state"], "ready");
        EXPECT_EQ(pass["version"], "0.3.0");
        EXPECT_EQ(env.requests_to(testing::kInstaller), downloads);
        EXPECT_EQ(ready_version(env.updates), "0.3.0");
    }
}

}  // namespace
}  // namespace pf::updates
