/*
 * Runs the update commands against a local host, or a scripted backend where timing matters, and
 * checks their JSON answers, the published states, the log lines and the requests made. Checks and
 * downloads take turns on one lock and share the preferences, the last find and the waiting
 * installer, each behind a lock that can be poisoned. A find is kept for a later download, a
 * finished download becomes the waiting installer, and restart_app takes that out to install it.
 * Gates hold a pass at a known point, so the tests don't depend on lucky timing.
 */
#include <future>

#include <gtest/gtest.h>

#include "support/fake_backend.h"
#include "support/update_env.h"
#include "updates/commands.h"

namespace pf::updates {
namespace {

using testing::Gate;
using testing::kInstaller;
using testing::kLatest;
using testing::UpdateEnv;
using States = std::vector<std::string>;

const std::string kBody(5000, 'y');

// Brings the expected text into the form that dump() writes. Parsing into plain json sorts the
// keys by name, so it suits only answers whose keys already come in that order, such as state
// before version.
std::string js(const char* text) { return nlohmann::json::parse(text).dump(); }

// An update as it lies in ready_update after a download; the installers in these tests look at
// most at its version.
ReadyUpdate waiting(const std::string& version) {
    ReadyUpdate r;
    r.update.version = version;
    r.bytes = {1, 2, 3};
    return r;
}

TEST(Commands, WithoutUpdateConfigurationEverythingIsOff) {
    UpdateEnv env;
    // Without plugin settings the updater isn't configured, although the host is up and could
    // answer.
    env.config.plugin_settings = nlohmann::json::object();
    EXPECT_EQ(update_status(env.updates, updater_configured(env.config.plugin_settings)).dump(), js(R"({"state":"off"})"));
    EXPECT_EQ(check_update(env.updates, env.config).dump(), js(R"({"state":"off"})"));
    EXPECT_EQ(download_update(env.updates, env.config).dump(), js(R"({"state":"off"})"));
    EXPECT_TRUE(env.rec.lines().empty());
    EXPECT_TRUE(env.rec.events().empty());
    struct NoInstall : Installer {
        Outcome<std::string> install(const ReadyUpdate&) override { return Outcome<std::string>::fail("x"); }
        pf::Outcome<void> restart(const std::string&) override { return pf::Outcome<void>::fail("x"); }
    } installer;
    auto restart = restart_app(env.updates, installer);
    ASSERT_FALSE(restart.is_ok());
    // Not the "x" that NoInstall would give, so the installer was never called. The log line below
    // shows that the restart is logged before the waiting update is looked for.
    EXPECT_EQ(restart.error(), "no update is waiting");
    EXPECT_EQ(env.rec.lines(), States{"restarting to install an update"});
    EXPECT_TRUE(env.host.requests().empty());
}

TEST(Commands, CheckUpdateFollowsThePreferences) {
    struct Case {
        Prefs prefs;
        const char* answer;
    };
    const Case cases[] = {
        {{true, true}, R"({"state":"ready","version":"0.3.0"})"},
        {{true, false}, R"({"state":"available","version":"0.3.0"})"},
        {{false, true}, R"({"state":"available","version":"0.3.0"})"},  // autoCheck off never downloads
        {{false, false}, R"({"state":"available","version":"0.3.0"})"},
    };
    // Only the first of the four cases downloads, as that takes both preferences. Each case gets
    // its own environment, so no find or installer carries over.
    for (const auto& c : cases) {
        SCOPED_TRACE(prefs_json(c.prefs));
        UpdateEnv env;
        env.offer("0.3.0", kBody, "0.3.0");
        *env.updates.prefs.lock() = c.prefs;
        EXPECT_EQ(check_update(env.updates, env.config).dump(), js(c.answer));
        EXPECT_EQ(env.rec.lines().front(), "checking for updates (asked in Settings)");
    }
}

TEST(Commands, DownloadUpdateWithAnInstallerWaitingMakesNoRequest) {
    UpdateEnv env;
    // The host has the update on offer, so the empty request list shows a choice and not a lack of
    // anything to fetch.
    env.offer("0.3.0", kBody, "0.3.0");
    *env.updates.ready_update.lock() = waiting("0.3.0");
    EXPECT_EQ(download_update(env.updates, env.config).dump(), js(R"({"state":"ready","version":"0.3.0"})"));
    EXPECT_TRUE(env.host.requests().empty());
    EXPECT_EQ(env.rec.states(), States{"ready"});
    EXPECT_EQ(env.rec.lines(), (States{"downloading an update (asked)", R"(update: {"state":"ready","version":"0.3.0"})"}));
}

TEST(Commands, DownloadUpdateReusesTheFindOfAFailedDownload) {
    UpdateEnv env;
    env.offer("0.3.0", kBody, "0.3.0", {{"status", 503}});
    // The check succeeds and the 503 hits the installer's download, so the find stays behind for
    // the next try.
    EXPECT_EQ(check_update(env.updates, env.config).dump(), js(R"({"state":"download-failed","version":"0.3.0"})"));
    env.offer("0.3.0", kBody, "0.3.0");  // the host is back, same signed installer
    // Drops the routes and the requests seen so far. Only the installer is served again, and the
    // counts below cover the second try alone.
    env.host.reset();
    env.host.route(kInstaller, {{"file", "installer.bin"}});
    env.rec.clear();
    EXPECT_EQ(download_update(env.updates, env.config).dump(), js(R"({"state":"ready","version":"0.3.0"})"));
    EXPECT_EQ(env.rec.states().front(), "downloading");  // no "checking"
    EXPECT_EQ(env.requests_to(kLatest), 0);
    EXPECT_EQ(env.requests_to(kInstaller), 1);
}

TEST(Commands, DownloadUpdateWithNothingFoundChecksAndDownloadsWhateverThePreferences) {
    UpdateEnv env;
    env.offer("0.3.0", kBody, "0.3.0");
    *env.updates.prefs.lock() = Prefs{false, false};
    EXPECT_EQ(download_update(env.updates, env.config).dump(), js(R"({"state":"ready","version":"0.3.0"})"));
    auto states = env.rec.states();
    EXPECT_EQ(states.front(), "checking");
    EXPECT_EQ(states[1], "downloading");
    // A poisoned find counts as none.
    UpdateEnv again;
    again.offer("0.3.0", kBody, "0.3.0");
    again.updates.found_update.lock().poison();
    EXPECT_EQ(download_update(again.updates, again.config).dump(), js(R"({"state":"ready","version":"0.3.0"})"));
    // The one request for the manifest shows that a fresh check took the place of the poisoned
    // find.
    EXPECT_EQ(again.requests_to(kLatest), 1);
}

TEST(Commands, CommandsQueueBehindARunningPass) {
    UpdateEnv env;
    auto fake = std::make_shared<testing::FakeBackend>();
    env.config.backend = fake;
    fake->hold_first_check();
    Gate &entered = fake->entered, &release = fake->release;
    *env.updates.prefs.lock() = Prefs{true, true};
    // launch::async matters: a deferred task wouldn't start until get(), and the wait on `entered`
    // would never end.
    auto first = std::async(std::launch::async, [&] { return check_update(env.updates, env.config); });
    entered.wait();
    auto second = std::async(std::launch::async, [&] { return check_update(env.updates, env.config); });
    // The second waits on op_lock while the first is inside its pass; the
    // prefs it reads are those after the lock is taken.
    *env.updates.prefs.lock() = Prefs{false, true};
    release.open();
    EXPECT_EQ(first.get().dump(), js(R"({"state":"current"})"));
    EXPECT_EQ(second.get().dump(), js(R"({"state":"current"})"));
    // The two passes come out one after the other; without the lock the second "checking" could
    // land before the first "current".
    EXPECT_EQ(env.rec.states(), (States{"checking", "current", "checking", "current"}));
}

TEST(Commands, ACheckQueuedBehindAPassLeavesTheQueueWhenItsDownloadStarts) {
    UpdateEnv env;
    auto fake = std::make_shared<testing::FakeBackend>();
    env.config.backend = fake;
    fake->hold_first_check();
    // Wraps the check set by hold_first_check: `held` is copied before the assignment, so the
    // first check still stops at the gate and afterwards reports a find.
    fake->on_check = [&, held = fake->on_check](const UpdaterSettings& s) {
        held(s);
        FoundUpdate found;
        found.version = "0.3.0";
        found.settings = s;
        return Outcome<std::optional<FoundUpdate>>::ok(found);
    };
    // Declared before the futures below. A future from std::async waits for its task when
    // destroyed, and the task still uses these gates at that point.
    Gate downloading, finish;
    fake->on_download = [&](const FoundUpdate&, const PieceFn&) {
        downloading.open();
        finish.wait();
        return Outcome<std::vector<std::uint8_t>>::fail("cut off");
    };
    *env.updates.prefs.lock() = Prefs{true, true};
    auto pass = std::async(std::launch::async, [&] { return check_update(env.updates, env.config); });
    fake->entered.wait();
    // Queued while the pass still checks: it waits, as any command does...
    auto queued = std::async(std::launch::async, [&] { return check_update(env.updates, env.config); });
    // Not ready after 100 ms, with the first check still held at its gate.
    EXPECT_EQ(queued.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    fake->release.open();
    downloading.wait();
    // ...until the download begins: then the download's status is its answer.
    const bool left = queued.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // Calls get() only if the answer has come: the download is still held, so a check stuck in the
    // queue would block here for good. `finish` is opened before the EXPECT for the same reason,
    // so a failure is reported and doesn't hang.
    const auto answer = left ? queued.get() : nlohmann::ordered_json();
    finish.open();
    EXPECT_TRUE(left);
    // Compared as written text and not through js, which would sort "received" ahead of "state".
    EXPECT_EQ(answer.dump(), R"({"state":"downloading","version":"0.3.0","received":0,"total":null})");
    EXPECT_EQ(pass.get()["state"], "download-failed");
    // Just the pass's own check ran; the queued one answered without making another.
    EXPECT_EQ(fake->checks.load(), 1);
    // The queue goes on past the check that left it.
    fake->on_check = [](const UpdaterSettings&) { return Outcome<std::optional<FoundUpdate>>::ok(std::nullopt); };
    auto after = std::async(std::launch::async, [&] { return check_update(env.updates, env.config); });
    ASSERT_EQ(after.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(after.get().dump(), js(R"({"state":"current"})"));
}

// An installer steered by the test: `hold` stops it inside install until `release` opens, and
// `fail_with` makes it fail with that text. The path that install returns is what restart is
// expected to receive, so `restarted` shows whether the two steps were joined.
class FakeInstaller : public Installer {
public:
    Gate entered, release;
    bool hold = false;
    std::string fail_with;
    // Atomic, because install can run on another thread than the test's; it counts tries, failed
    // ones included.
    std::atomic<int> installs{0};
    std::string restarted;
    Outcome<std::string> install(const ReadyUpdate& update) override {
        ++installs;
        if (hold) {
            entered.open();
            release.wait();
        }
        if (!fail_with.empty()) return Outcome<std::string>::fail(fail_with);
        return Outcome<std::string>::ok("/installed/" + update.update.version);
    }
    pf::Outcome<void> restart(const std::string& program) override {
        restarted = program;
        return pf::Outcome<void>::ok();
    }
};

TEST(Commands, SecondQuickRestartFindsNoUpdateWaiting) {
    UpdateEnv env;
    *env.updates.ready_update.lock() = waiting("0.3.0");
    FakeInstaller installer;
    installer.hold = true;
    auto first = std::async(std::launch::async, [&] { return restart_app(env.updates, installer); });
    installer.entered.wait();
    // The first restart is still inside install, and has already taken the update out of
    // ready_update. That is why the second finds nothing, and the update can't be installed twice.
    auto second = restart_app(env.updates, installer);
    ASSERT_FALSE(second.is_ok());
    EXPECT_EQ(second.error(), "no update is waiting");
    installer.release.open();
    auto done = first.get();
    EXPECT_TRUE(done.is_ok());
    EXPECT_EQ(installer.restarted, "/installed/0.3.0");
    EXPECT_EQ(installer.installs, 1);
    EXPECT_TRUE(env.rec.events().empty());  // restart_app publishes nothing
}

TEST(Commands, FailedInstallLogsAndPutsTheUpdateBack) {
    UpdateEnv env;
    *env.updates.ready_update.lock() = waiting("0.3.0");
    FakeInstaller installer;
    installer.fail_with = "the disk is full";
    auto failed = restart_app(env.updates, installer);
    ASSERT_FALSE(failed.is_ok());
    // The page and the log are told the same: what failed, then why.
    EXPECT_EQ(failed.error(), "the update didn't install: the disk is full");
    EXPECT_EQ(env.rec.lines(), (States{"restarting to install an update", "the update didn't install: the disk is full"}));
    // Put back after the failure, so a new try needs no second download.
    EXPECT_EQ(ready_version(env.updates), "0.3.0");
    EXPECT_TRUE(installer.restarted.empty());
    // The same installer can be tried again.
    installer.fail_with.clear();
    EXPECT_TRUE(restart_app(env.updates, installer).is_ok());
    EXPECT_EQ(installer.installs, 2);
}

TEST(Commands, AnInstallTaskThatDiesLosesTheUpdate) {
    UpdateEnv env;
    *env.updates.ready_update.lock() = waiting("0.3.0");
    struct Dies : Installer {
        // An exception is handled differently from a returned failure: its text becomes the error
        // as it is, no further line is logged and the update isn't put back.
        Outcome<std::string> install(const ReadyUpdate&) override { throw std::runtime_error("the task died"); }
        pf::Outcome<void> restart(const std::string&) override { return pf::Outcome<void>::fail("not reached"); }
    } installer;
    auto failed = restart_app(env.updates, installer);
    ASSERT_FALSE(failed.is_ok());
    EXPECT_EQ(failed.error(), "the task died");
    EXPECT_EQ(env.rec.lines(), States{"restarting to install an update"});
    EXPECT_EQ(ready_version(env.updates), std::nullopt);
}

TEST(Commands, RestartWithAPoisonedReadyLock) {
    UpdateEnv env;
    *env.updates.ready_update.lock() = waiting("0.3.0");
    // Poisoned while an update is waiting: the restart then fails with the lock's own message and
    // never reaches the installer.
    env.updates.ready_update.lock().poison();
    FakeInstaller installer;
    auto failed = restart_app(env.updates, installer);
    ASSERT_FALSE(failed.is_ok());
    EXPECT_EQ(failed.error(), "poisoned lock: another task failed inside");
    EXPECT_EQ(installer.installs, 0);
}

TEST(Commands, UpdatePrefsAnswersTheWrittenForm) {
    UpdateEnv env;
    EXPECT_EQ(update_prefs(env.updates).dump(), R"({"autoCheck":true,"autoDownload":true})");
    *env.updates.prefs.lock() = Prefs{false, true};
    EXPECT_EQ(update_prefs(env.updates).dump(), R"({"autoCheck":false,"autoDownload":true})");
    // The stored values were false and true, but a poisoned lock gives the defaults, both true,
    // instead of an error.
    env.updates.prefs.lock().poison();
    EXPECT_EQ(update_prefs(env.updates).dump(), R"({"autoCheck":true,"autoDownload":true})");
}

}  // namespace
}  // namespace pf::updates
