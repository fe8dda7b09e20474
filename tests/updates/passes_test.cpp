#include <gtest/gtest.h>

#include "support/update_env.h"
#include "updates/commands.h"
#include "updates/passes.h"

namespace pf::updates {
namespace {

using testing::kInstaller;
using testing::kLatest;
using testing::UpdateEnv;
using States = std::vector<std::string>;

// 20000 bytes is above the 10000 byte cap used further down and enough for several chunks.
const std::string kBody(20000, 'x');

// The statuses of one pass (progress records dropped: their number depends
// on the clock), and what the record keeps afterwards.
struct SequenceCase {
    const char* name;
    // Prepares the host before the pass; it gets a fresh environment, so it can break things
    // freely.
    std::function<void(UpdateEnv&)> serve;
    bool download;
    // Expected statuses with repeated "downloading" merged; the last one must also be what
    // perform_check returns.
    States states;
    const char* found_after;  // version kept in found_update, or ""
    bool ready_after;
};

// Drops a "downloading" that directly follows another and keeps the first of the run: checking,
// downloading, downloading, ready becomes checking, downloading, ready.
States without_progress(const States& all) {
    States out;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (!(all[i] == "downloading" && i > 0 && all[i - 1] == "downloading")) out.push_back(all[i]);
    return out;
}

TEST(Sequences, OnePassAgainstTheStandinHost) {
    // The running version is 0.2.0-beta.4 and versions follow semantic version order: alpha comes
    // before beta, the numbers compare as numbers (10 is above 4), and a release is above its own
    // pre-releases. The third argument of offer() is the version stated in the signature, which is
    // why it can differ from the offered one or be left out.
    const std::vector<SequenceCase> cases = {
        {"204 means none", [](UpdateEnv& e) { e.host.route(kLatest, {{"status", 204}}); }, true,
         {"checking", "current"}, "", false},
        {"same version", [](UpdateEnv& e) { e.offer("0.2.0-beta.4", kBody, "0.2.0-beta.4"); }, true,
         {"checking", "current"}, "", false},
        {"older pre-release", [](UpdateEnv& e) { e.offer("0.2.0-beta.3", kBody, "0.2.0-beta.3"); }, true,
         {"checking", "current"}, "", false},
        {"alpha sorts before beta", [](UpdateEnv& e) { e.offer("0.2.0-alpha.9", kBody, "0.2.0-alpha.9"); }, true,
         {"checking", "current"}, "", false},
        {"beta.10 is newer than beta.4", [](UpdateEnv& e) { e.offer("0.2.0-beta.10", kBody, "0.2.0-beta.10"); },
         false, {"checking", "available"}, "0.2.0-beta.10", false},
        {"the release is newer than its beta", [](UpdateEnv& e) { e.offer("0.2.0", kBody, "0.2.0"); }, false,
         {"checking", "available"}, "0.2.0", false},
        {"newer, download off", [](UpdateEnv& e) { e.offer("0.3.0", kBody, "0.3.0"); }, false,
         {"checking", "available"}, "0.3.0", false},
        {"newer, download on", [](UpdateEnv& e) { e.offer("0.3.0", kBody, "v0.3.0"); }, true,
         {"checking", "downloading", "ready"}, "", true},
        {"installer missing", [](UpdateEnv& e) { e.offer("0.3.0", kBody, "0.3.0", {{"status", 404}}); }, true,
         {"checking", "downloading", "download-failed"}, "0.3.0", false},
        {"signature for another version",
         [](UpdateEnv& e) { e.offer("0.3.0", kBody, "0.3.1"); }, true,
         {"checking", "downloading", "download-failed"}, "0.3.0", false},
        {"signature without a version", [](UpdateEnv& e) { e.offer("0.3.0", kBody, std::nullopt); }, true,
         {"checking", "downloading", "download-failed"}, "0.3.0", false},
        {"installer changed after signing",
         [](UpdateEnv& e) {
             e.offer("0.3.0", kBody, "0.3.0");
             // Comes after offer(), which has already signed the shorter body, so the served bytes
             // no longer match the signature.
             e.host.put("installer.bin", kBody + "!");
         },
         true, {"checking", "downloading", "download-failed"}, "0.3.0", false},
        {"trusted comment altered after signing",
         [](UpdateEnv& e) {
             e.offer("0.3.0", kBody, "0.3.0");
             auto m = nlohmann::json::parse(testing::read_text(e.host.folder() / "latest.json"));
             auto& entry = m["platforms"].front();
             std::string sig = testing::unbase64(entry["signature"]);
             // Both texts are 18 characters long and the version field stays intact. The file's
             // own signature and the version rule would pass; the signature over the comment does
             // not.
             sig.replace(sig.find("file:pennyfold.tar"), 18, "file:pennyfold.TAR");
             entry["signature"] = testing::base64(sig);
             e.host.put("latest.json", m.dump());
         },
         true, {"checking", "downloading", "download-failed"}, "0.3.0", false},
        {"endpoint fails", [](UpdateEnv& e) { e.host.route(kLatest, {{"status", 500}}); }, true,
         {"checking", "failed"}, "", false},
        {"manifest not JSON",
         [](UpdateEnv& e) {
             e.host.put("latest.json", "<html>");
             // No offer() was made in this case, so the route has to be set by hand.
             e.host.route(kLatest, {{"file", "latest.json"}});
         },
         true, {"checking", "failed"}, "", false},
        {"manifest with a bad date",
         [](UpdateEnv& e) {
             e.offer("0.3.0", kBody, "0.3.0");
             auto m = nlohmann::json::parse(testing::read_text(e.host.folder() / "latest.json"));
             // The date plays no part in choosing an update, yet an unreadable one makes the whole
             // manifest fail.
             m["pub_date"] = "yesterday";
             e.host.put("latest.json", m.dump());
         },
         true, {"checking", "failed"}, "", false},
        {"nothing for this system",
         [](UpdateEnv& e) {
             e.offer("0.3.0", kBody, "0.3.0");
             auto m = nlohmann::json::parse(testing::read_text(e.host.folder() / "latest.json"));
             // The entry itself stays good but is filed under another system, so the check fails
             // even though the version is newer.
             m["platforms"] = {{"windows-x86_64-nsis", m["platforms"].front()}};
             e.host.put("latest.json", m.dump());
         },
         true, {"checking", "failed"}, "", false},
        {"installer on plain http",
         [](UpdateEnv& e) {
             e.offer("0.3.0", kBody, "0.3.0");
             auto m = nlohmann::json::parse(testing::read_text(e.host.folder() / "latest.json"));
             std::string url = m["platforms"].front()["url"];
             m["platforms"].front()["url"] = "http" + url.substr(5);
             e.host.put("latest.json", m.dump());
         },
         true, {"checking", "downloading", "download-failed"}, "0.3.0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new environment for each case keeps routes, records and a kept find from reaching the
        // next one.
        UpdateEnv env;
        c.serve(env);
        // The pass runs with op_lock already held by the caller, so perform_check must not wait
        // for that lock itself.
        std::lock_guard<OpLock> hold(env.updates.op_lock);
        const UpdateStatus last = perform_check(env.updates, env.config, c.download);
        EXPECT_EQ(without_progress(env.rec.states()), c.states);
        EXPECT_EQ(state_word(last.state), c.states.back());
        auto found = env.updates.found_update.lock();
        // An empty find compares as "". A find stays after a failed download and is gone after a
        // successful one, when ready_update holds the installer instead.
        EXPECT_EQ(found->has_value() ? (*found)->version : "", c.found_after);
        EXPECT_EQ(ready_version(env.updates).has_value(), c.ready_after);
        // Every status but progress is logged.
        EXPECT_EQ(env.rec.lines().size(), c.states.size());
    }
}

TEST(Sequences, ReadyInstallerHoldsTheBytesAndRequestsCarryTheUpdaterHeaders) {
    UpdateEnv env;
    env.offer("0.3.0", kBody, "0.3.0");
    EXPECT_EQ(perform_check(env.updates, env.config, true), UpdateStatus::ready("0.3.0"));
    {
        // The inner block releases this lock before the next perform_check, which needs
        // ready_update again.
        auto ready = env.updates.ready_update.lock();
        ASSERT_TRUE(ready->has_value());
        EXPECT_EQ(std::string((*ready)->bytes.begin(), (*ready)->bytes.end()), kBody);
    }
    auto requests = env.host.requests();
    // One request for the manifest and one for the installer, in that order.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]["path"], kLatest);
    EXPECT_EQ(requests[0]["accept"], "application/json");
    EXPECT_EQ(requests[1]["path"], kInstaller);
    EXPECT_EQ(requests[1]["accept"], "application/octet-stream");
    for (const auto& r : requests) EXPECT_EQ(r["user_agent"], "pennyfold-updater/0.2.0-beta.4");
    // The first download record, as logged.
    EXPECT_EQ(env.rec.lines()[1], R"(update: {"state":"downloading","version":"0.3.0","received":0,"total":null})");
    // With an installer waiting, a pass only republishes "ready".
    env.rec.clear();
    EXPECT_EQ(perform_check(env.updates, env.config, true), UpdateStatus::ready("0.3.0"));
    EXPECT_EQ(env.rec.states(), States{"ready"});
    // Clearing the recorder does not clear the host's list, so a count still at 2 proves that the
    // second pass asked for nothing.
    EXPECT_EQ(env.host.requests().size(), 2u);
}

// Progress needs the clock to pass 250 ms between pieces: a clock that jumps
// 300 ms at every reading makes every piece publish.
struct JumpingClock {
    std::atomic<long> ms{0};
    std::chrono::steady_clock::time_point operator()() {
        // Each call adds 300 before reading, so two calls in a row give 1000300 and 1000600 ms,
        // always more than 250 apart.
        return std::chrono::steady_clock::time_point(std::chrono::milliseconds(1000000 + (ms += 300)));
    }
};

TEST(Sequences, ProgressCarriesTheAnnouncedSizeOrNull) {
    for (bool length : {true, false}) {
        SCOPED_TRACE(length ? "Content-Length" : "no Content-Length");
        UpdateEnv env;
        // The atomic makes the clock impossible to copy, while std::function needs something it
        // can copy; the lambda therefore holds a shared pointer.
        auto clock = std::make_shared<JumpingClock>();
        env.updates.clock = [clock] { return (*clock)(); };
        env.offer("0.3.0", kBody, "0.3.0", {{"length", length}, {"chunk", 5000}});
        EXPECT_EQ(perform_check(env.updates, env.config, true), UpdateStatus::ready("0.3.0"));
        auto payloads = env.rec.payloads();
        int progress = 0;
        std::uint64_t last_received = 0;
        // Skips "checking" and the first "downloading" with 0 bytes at the front, and "ready" at
        // the end; what lies between is progress.
        for (std::size_t i = 2; i + 1 < payloads.size(); ++i) {
            auto p = nlohmann::json::parse(payloads[i]);
            ASSERT_EQ(p["state"], "downloading");
            if (length)
                EXPECT_EQ(p["total"], kBody.size());
            else
                EXPECT_TRUE(p["total"].is_null());
            // A record is published when a piece arrives, so the received count must grow strictly
            // from one to the next.
            EXPECT_GT(p["received"].get<std::uint64_t>(), last_received);
            last_received = p["received"];
            ++progress;
        }
        // How the 20000 bytes are split into pieces depends on the transfer, so the test asks for
        // at least one record and not for an exact number.
        EXPECT_GE(progress, 1);
        EXPECT_LE(last_received, kBody.size());
    }
}

TEST(Sequences, StalledHostAndOversizeEndAsFailuresWithTheFindKept) {
    struct Case {
        const char* name;
        nlohmann::json route;
        // 0 leaves the environment's own limit in place.
        std::uint64_t cap;
    };
    // The body has 20000 bytes. With a cap of 10000 it can be refused by its announced size, or by
    // counting when no size is sent. The declared 100 is below the cap, so in that case the
    // announcement alone cannot cause the refusal.
    const Case cases[] = {
        {"stalls mid-body", {{"stall_after", 3000}, {"chunk", 1000}}, 0},
        {"announces more than the cap", {{"length", true}}, 10000},
        {"sends more than the cap without a size", {{"length", false}, {"chunk", 1000}}, 10000},
        {"lies about its size", {{"declare_length", 100}, {"length", true}}, 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateEnv env;
        // Curl averages the speed over a few seconds: a high floor makes the
        // stall show within about a second.
        env.config.download_limits.low_speed_time_s = 1;
        env.config.download_limits.low_speed_bytes = 1000000;
        if (c.cap) env.config.download_limits.max_bytes = c.cap;
        env.offer("0.3.0", kBody, "0.3.0", c.route);
        EXPECT_EQ(perform_check(env.updates, env.config, true), UpdateStatus::download_failed("0.3.0"));
        // The find survives the failure, so the version is still known after the pass.
        EXPECT_EQ(env.updates.found_update.lock()->value().version, "0.3.0");
        EXPECT_EQ(ready_version(env.updates), std::nullopt);
    }
    // A stalled endpoint fails the check.
    UpdateEnv env;
    env.config.manifest_limits.low_speed_time_s = 1;
    env.config.manifest_limits.low_speed_bytes = 1000000;
    env.offer("0.3.0", kBody, "0.3.0");
    // Replaces the route set by offer(), so the manifest stops after 10 bytes. The result is
    // "failed" and not "download-failed", since no update was found yet.
    env.host.route(kLatest, {{"file", "latest.json"}, {"stall_after", 10}, {"chunk", 10}});
    EXPECT_EQ(perform_check(env.updates, env.config, true), UpdateStatus::failed());
    // So does an update manifest over its cap.
    UpdateEnv big;
    // 100 bytes is too little for a manifest that carries a signature.
    big.config.manifest_limits.max_bytes = 100;
    big.offer("0.3.0", kBody, "0.3.0");
    EXPECT_EQ(perform_check(big.updates, big.config, true), UpdateStatus::failed());
}

TEST(Sequences, UnusableConfigurationFailsWithoutRequests) {
    for (const char* change : {"pubkey", "endpoint", "version"}) {
        SCOPED_TRACE(change);
        UpdateEnv env;
        // The offer is good, so each failure below comes from the changed setting.
        env.offer("0.3.0", kBody, "0.3.0");
        if (std::string(change) == "pubkey") env.config.plugin_settings["updater"]["pubkey"] = "bm90IGEga2V5";
        if (std::string(change) == "endpoint")
            env.config.plugin_settings["updater"]["endpoints"] = {"http://127.0.0.1/latest.json"};
        if (std::string(change) == "version") env.config.app_version = "beta";
        EXPECT_EQ(perform_check(env.updates, env.config, true), UpdateStatus::failed());
        // No "checking" comes first: the settings are examined before that status is published and
        // before the network is used.
        EXPECT_EQ(env.rec.states(), States{"failed"});
        EXPECT_TRUE(env.host.requests().empty());
    }
}

TEST(Sequences, PoisonedFindIsDroppedAndPoisonedReadyDropsTheBytes) {
    UpdateEnv env;
    env.offer("0.3.0", kBody, "0.3.0");
    // A poisoned lock makes the pass skip storing its find. The result is still reported as
    // available, but found_update stays empty.
    env.updates.found_update.lock().poison();
    EXPECT_EQ(perform_check(env.updates, env.config, false), UpdateStatus::available("0.3.0"));
    EXPECT_FALSE(env.updates.found_update.lock()->has_value());
    env.updates.ready_update.lock().poison();
    // found_update is still poisoned here, and the download works all the same because the pass
    // uses the find it has in hand. The status says ready while the bytes are not kept.
    EXPECT_EQ(perform_check(env.updates, env.config, true), UpdateStatus::ready("0.3.0"));
    EXPECT_FALSE(env.updates.ready_update.lock()->has_value());
}

}  // namespace
}  // namespace pf::updates
