// A host that drips its answers a few bytes at a time: every pass still ends
// within its limits, and the next pass runs right after.
#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "support/update_env.h"
#include "updates/commands.h"
#include "updates/passes.h"

namespace pf::updates {
namespace {

using testing::kInstaller;
using testing::kLatest;
using testing::UpdateEnv;
using Clock = std::chrono::steady_clock;

const std::string kBody(4000, 'x');

// Slow enough that the old limit (one byte a second) would have let each
// transfer run for many seconds, and the answer would have been taken.
const nlohmann::json kDrip = {{"chunk", 10}, {"drip_ms", 50}};

TEST(Drip, TheCheckEndsWithinItsOverallLimit) {
    UpdateEnv env;
    env.config.manifest_limits.max_time_s = 2;
    env.offer("0.3.0", kBody, "0.3.0");
    nlohmann::json route = kDrip;
    route["file"] = "latest.json";
    route["drip_ms"] = 100;
    env.host.route(kLatest, route);
    const auto start = Clock::now();
    EXPECT_EQ(perform_check(env.updates, env.config, false), UpdateStatus::failed());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(8));
    // The next pass is not held up: the same host now answers at once.
    env.host.route(kLatest, {{"file", "latest.json"}});
    EXPECT_EQ(check_update(env.updates, env.config)["state"], "ready");
}

TEST(Drip, TheDownloadEndsBelowItsMinimumRate) {
    UpdateEnv env;
    env.config.download_limits.low_speed_time_s = 1;
    env.config.download_limits.low_speed_bytes = 1000;
    env.offer("0.3.0", kBody, "0.3.0", kDrip);
    const auto start = Clock::now();
    EXPECT_EQ(perform_check(env.updates, env.config, true), UpdateStatus::download_failed("0.3.0"));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(8));
    EXPECT_EQ(env.requests_to(kInstaller), 1);
    // The find was kept, and the download command right after runs it again.
    env.host.route(kInstaller, {{"file", "installer.bin"}});
    EXPECT_EQ(download_update(env.updates, env.config)["state"], "ready");
    EXPECT_EQ(env.requests_to(kInstaller), 2);
}

TEST(Drip, TheDownloadEndsWithinItsSizeScaledLimitAndACheckMeanwhileAnswersAtOnce) {
    // 10 KiB a second: above the minimum rate, so only the limit scaled to
    // the size (1 s plus 80 KiB at 64 KiB a second: about 2.3 s) ends it,
    // long before the 8 s the whole body would take.
    UpdateEnv env;
    env.config.download_limits.sized_time_base_s = 1;
    env.config.download_limits.sized_time_bytes_per_s = 64 * 1024;
    const std::string body(80 * 1024, 'x');
    env.offer("0.3.0", body, "0.3.0", {{"chunk", 1024}, {"drip_ms", 100}});
    *env.updates.prefs.lock() = Prefs{true, true};
    const auto start = Clock::now();
    auto pass = std::async(std::launch::async, [&] { return check_update(env.updates, env.config); });
    while (!env.updates.download_running && Clock::now() - start < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(env.updates.download_running);
    const auto asked = Clock::now();
    const auto meanwhile = check_update(env.updates, env.config);
    EXPECT_LT(Clock::now() - asked, std::chrono::milliseconds(500));
    EXPECT_EQ(meanwhile["state"], "downloading");
    EXPECT_EQ(meanwhile["version"], "0.3.0");
    EXPECT_EQ(pass.get()["state"], "download-failed");
    const auto took = Clock::now() - start;
    EXPECT_GT(took, std::chrono::milliseconds(2200));
    EXPECT_LT(took, std::chrono::seconds(6));
    // The answer at once started no pass of its own.
    EXPECT_EQ(env.requests_to(kLatest), 1);
    EXPECT_EQ(env.requests_to(kInstaller), 1);
}

}  // namespace
}  // namespace pf::updates
