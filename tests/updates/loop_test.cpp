/*
 * Drives update_loop and perform_download against a fake backend, with gates and a hand-set clock
 * in place of real waiting. The loop tests run the loop on a second thread for a fixed number of
 * passes. They leave the inner block, which joins that thread, before reading the results. The
 * progress tests call perform_download directly with a hand-made find, so no check comes first.
 * What was published or logged is read back from the environment's recorder.
 */
#include <filesystem>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "support/fake_backend.h"
#include "support/update_env.h"
#include "updates/commands.h"
#include "updates/passes.h"

namespace pf::updates {
namespace {

using testing::FakeBackend;
using testing::Gate;
using testing::UpdateEnv;
using States = std::vector<std::string>;

// Runs update_loop on a thread of its own until `passes` passes are done.
class LoopRun {
public:
    // The loop thread starts at the end of the constructor and keeps references to updates and
    // config, so both must outlive this object. The 24 hour period means a missing wake-up shows
    // as a hanging join, not as a late pass.
    LoopRun(Updates& updates, const UpdaterConfig& config, int passes, std::function<void(int)> after_pass) {
        LoopOptions options;
        options.period = std::chrono::hours(24);  // only wake-ups start passes here
        options.after_pass = std::move(after_pass);
        options.keep_going = [this, passes] { return done_ < passes; };
        // The copy is needed because the next statement replaces the same member; the wrapper
        // calls the copy and not itself.
        auto counting = options.after_pass;
        options.after_pass = [this, counting](int n) {
            // The pass is counted before the test's callback runs; keep_going reads this count, so
            // the loop ends once it reaches passes.
            done_ = n;
            if (counting) counting(n);
        };
        // The options are captured by value, as the local is gone once the constructor returns.
        thread_ = std::thread([&updates, &config, options] { update_loop(updates, config, options); });
    }
    // Destroying a joinable std::thread terminates the program, so the join must come first. It
    // also makes the end of a block wait for the last pass.
    ~LoopRun() { join(); }
    void join() {
        if (thread_.joinable()) thread_.join();
    }
private:
    std::atomic<int> done_{0};
    std::thread thread_;
};

// The two notifies arrive while pass 1 is held inside its check. They merge into a single permit,
// which pass 2 uses up, so none is left when pass 2 ends.
TEST(Loop, AWakeDuringAPassGivesExactlyOneMorePass) {
    UpdateEnv env;
    auto fake = std::make_shared<FakeBackend>();
    env.config.backend = fake;
    fake->hold_first_check();
    Gate &entered = fake->entered, &release = fake->release;
    // Starts as true so that the test fails if the callback for pass 2 never sets it.
    bool permit_after_second = true;
    {
        LoopRun run(env.updates, env.config, 2, [&](int n) {
            if (n == 2) permit_after_second = env.updates.loop_wake.has_permit();
        });
        // Waiting here ensures that both notifies fall inside the running pass and not before it.
        entered.wait();
        env.updates.loop_wake.notify();
        env.updates.loop_wake.notify();
        release.open();
    }
    EXPECT_EQ(fake->checks, 2);
    EXPECT_FALSE(permit_after_second);  // the loop would now wait out its period
    EXPECT_EQ(env.rec.states(), (States{"checking", "current", "checking", "current"}));
}

TEST(Loop, AutoCheckOffPublishesNothingUntilTurnedOn) {
    UpdateEnv env;
    auto fake = std::make_shared<FakeBackend>();
    env.config.backend = fake;
    *env.updates.prefs.lock() = Prefs{false, true};
    const auto path = env.keys_dir.path() / "config" / "updates.json";
    Gate first_pass;
    // -1 and 99 are values the first pass cannot produce, so a callback that never ran would show.
    int checks_after_first = -1;
    std::size_t events_after_first = 99;
    {
        LoopRun run(env.updates, env.config, 2, [&](int n) {
            if (n == 1) {
                checks_after_first = fake->checks;
                events_after_first = env.rec.events().size();
                first_pass.open();
            }
        });
        // The choices may change only after pass 1 has been measured; otherwise its counts could
        // already include a check.
        first_pass.wait();
        // Storing the choices also wakes the loop. With a period of 24 hours, that wake-up is what
        // starts pass 2.
        ASSERT_TRUE(set_update_prefs(env.updates, path.string(), Prefs{true, false}).is_ok());
    }
    EXPECT_EQ(checks_after_first, 0);
    EXPECT_EQ(events_after_first, 0u);
    EXPECT_EQ(fake->checks, 1);
    EXPECT_EQ(env.rec.states(), (States{"checking", "current"}));
}

TEST(Loop, DownloadsOnlyWithAutoDownloadAndSurvivesAFailingPass) {
    UpdateEnv env;
    auto fake = std::make_shared<FakeBackend>();
    env.config.backend = fake;
    fake->on_check = [&](const UpdaterSettings& s) {
        // The counter already includes the current call, so 1 means the first check. The exception
        // leaves that pass without a closing status, hence the two "checking" in a row below.
        if (fake->checks == 1) throw std::runtime_error("inside the pass");
        FoundUpdate f;
        f.version = "0.3.0";
        f.settings = s;
        return Outcome<std::optional<FoundUpdate>>::ok(f);
    };
    *env.updates.prefs.lock() = Prefs{true, false};
    {
        LoopRun run(env.updates, env.config, 2, [&](int n) {
            // The failed pass still reaches after_pass, and the notify made there starts the
            // second one at once.
            if (n == 1) env.updates.loop_wake.notify();
        });
    }
    EXPECT_EQ(fake->downloads, 0);
    EXPECT_EQ(env.rec.states(), (States{"checking", "checking", "available"}));
    // op_lock was given back by the pass that failed.
    EXPECT_TRUE(env.updates.op_lock.try_lock());
    // The successful try_lock above took the lock, so it has to be given back.
    env.updates.op_lock.unlock();
}

TEST(Progress, PublishedAtMostEvery250msOnlyWhenAPieceArrives) {
    UpdateEnv env;
    auto fake = std::make_shared<FakeBackend>();
    env.config.backend = fake;
    testing::ManualClock clock;
    // Progress timing reads this replaceable clock, so the test decides how much time lies between
    // two pieces.
    env.updates.clock = [&clock] { return clock.now(); };
    const std::string body = "eight by";
    const std::string sig = env.signature_for(body, "version:0.3.0");
    // Each piece is one byte, arriving at these times after the start (ms).
    const long at[] = {100, 200, 260, 300, 509, 510, 400, 700, 759, 760};
    fake->on_download = [&](const FoundUpdate&, const PieceFn& piece) {
        for (long t : at) {
            clock.set_ms(t);
            piece(1, std::uint64_t{8});
        }
        // The signature is checked against these returned bytes, not against the sizes reported
        // through piece. That is why ten reported bytes for an eight byte body still end as ready.
        return Outcome<std::vector<std::uint8_t>>::ok(std::vector<std::uint8_t>(body.begin(), body.end()));
    };
    FoundUpdate update;
    update.version = "0.3.0";
    update.signature = sig;
    update.settings = prepare_updater(env.config).value();
    // Sets the start of the download to 0, which makes the first interval end at 250: the pieces
    // at 100 and 200 stay silent and the one at 260 publishes.
    clock.set_ms(0);
    EXPECT_EQ(perform_download(env.updates, env.config, update), UpdateStatus::ready("0.3.0"));
    const auto p = [](int received) {
        return status_json(UpdateStatus::downloading("0.3.0", received, 8));
    };
    const std::vector<std::string> want = {
        status_json(UpdateStatus::downloading("0.3.0", 0, std::nullopt)),
        p(3),   // 260 ms
        p(6),   // 510 ms; 509 was 249 ms after 260
        p(10),  // 760 ms; the clock going back to 400 counted as no time
        status_json(UpdateStatus::ready("0.3.0")),
    };
    // Between the published records the pieces are still added up: those at 300 and 509 are
    // silent, yet the record at 510 says 6.
    EXPECT_EQ(env.rec.payloads(), want);
    EXPECT_EQ(env.rec.lines().size(), 2u);  // progress is not logged
}

TEST(Progress, UpdateStatusAnswersTheLatestProgressDuringADownload) {
    UpdateEnv env;
    auto fake = std::make_shared<FakeBackend>();
    env.config.backend = fake;
    testing::ManualClock clock;
    env.updates.clock = [&clock] { return clock.now(); };
    Gate half, go_on;
    fake->on_download = [&](const FoundUpdate&, const PieceFn& piece) {
        clock.set_ms(300);
        // No total is given, so the status carries null for it.
        piece(40, std::nullopt);
        half.open();
        // Keeps the download unfinished while the main thread asks for the status.
        go_on.wait();
        return Outcome<std::vector<std::uint8_t>>::fail("cut off");
    };
    FoundUpdate update;
    update.version = "0.3.0";
    update.settings = prepare_updater(env.config).value();
    // Needs a real second thread: a deferred call would not start before get(), and half.wait()
    // would block forever.
    auto pass = std::async(std::launch::async, [&] { return perform_download(env.updates, env.config, update); });
    half.wait();
    EXPECT_EQ(update_status(env.updates, true).dump(),
              R"({"state":"downloading","version":"0.3.0","received":40,"total":null})");
    go_on.open();
    EXPECT_EQ(pass.get(), UpdateStatus::download_failed("0.3.0"));
}

}  // namespace
}  // namespace pf::updates
