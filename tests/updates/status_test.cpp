/*
 * Pins the JSON form of each update status and the way a status travels: setting or publishing one
 * stores it under a lock and emits it to the window, and update_status reads the stored one back.
 * The emit and log hooks on Updates must be in place before the first status is set, so the tests
 * install a Recorder or their own lambdas first. The last tests cover the ready version and the
 * wake signal of the loop.
 */
#include <gtest/gtest.h>

#include "support/recorder.h"
#include "updates/commands.h"
#include "updates/status.h"
#include "updates/updates.h"

namespace pf::updates {
namespace {

TEST(StatusJson, ExactFormsAndMemberOrder) {
    struct Case {
        UpdateStatus status;
        const char* json;
    };
    // The text is compared as a whole, so member order counts. The row with 18446744073709551615,
    // the largest 64-bit unsigned value, would fail if a count passed through a signed or
    // floating-point type.
    const Case cases[] = {
        {UpdateStatus::off(), R"({"state":"off"})"},
        {UpdateStatus::idle(), R"({"state":"idle"})"},
        {UpdateStatus::checking(), R"({"state":"checking"})"},
        {UpdateStatus::current(), R"({"state":"current"})"},
        {UpdateStatus::available("0.3.0"), R"({"state":"available","version":"0.3.0"})"},
        {UpdateStatus::downloading("0.3.0", 0, std::nullopt),
         R"({"state":"downloading","version":"0.3.0","received":0,"total":null})"},
        {UpdateStatus::downloading("0.3.0", 18446744073709551615ull, 18446744073709551615ull),
         R"({"state":"downloading","version":"0.3.0","received":18446744073709551615,"total":18446744073709551615})"},
        {UpdateStatus::ready("v1 \"x\""), R"({"state":"ready","version":"v1 \"x\""})"},
        {UpdateStatus::failed(), R"({"state":"failed"})"},
        {UpdateStatus::download_failed("0.3.0"), R"({"state":"download-failed","version":"0.3.0"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(status_json(c.status), c.json);
}

TEST(Publish, SetStatusLogsKeepsAndEmitsToMainOnly) {
    Updates updates;
    testing::Recorder rec(updates);
    EXPECT_EQ(update_status(updates, true).dump(), R"({"state":"idle"})");
    // With false the answer is "off" whatever is stored; the same call at the end shows that a
    // download in progress does not change that.
    EXPECT_EQ(update_status(updates, false).dump(), R"({"state":"off"})");

    set_status(updates, UpdateStatus::available("0.3.0"));
    publish_status(updates, UpdateStatus::downloading("0.3.0", 7, std::nullopt));

    auto events = rec.events();
    ASSERT_EQ(events.size(), 2u);
    for (const auto& e : events) {
        EXPECT_EQ(e.window, "main");
        EXPECT_EQ(e.event, "pevex-update-status");
    }
    EXPECT_EQ(events[1].payload, R"({"state":"downloading","version":"0.3.0","received":7,"total":null})");
    // Progress reaches update_status but not the log.
    EXPECT_EQ(rec.lines(), std::vector<std::string>{R"(update: {"state":"available","version":"0.3.0"})"});
    EXPECT_EQ(update_status(updates, true).dump(), R"({"state":"downloading","version":"0.3.0","received":7,"total":null})");
    EXPECT_EQ(update_status(updates, false).dump(), R"({"state":"off"})");
}

TEST(Publish, PoisonedStatusLockKeepsNothingButStillEmits) {
    Updates updates;
    testing::Recorder rec(updates);
    set_status(updates, UpdateStatus::current());
    // From here the write is skipped but the event still goes out, and update_status falls back to
    // idle.
    updates.current_status.lock().poison();
    set_status(updates, UpdateStatus::failed());
    EXPECT_EQ(rec.states(), (std::vector<std::string>{"current", "failed"}));
    EXPECT_EQ(update_status(updates, true).dump(), R"({"state":"idle"})");
    // Looks past the poison at the value itself: it is still Current, so Failed was never written.
    EXPECT_EQ(updates.current_status.lock()->value().state, UpdateState::Current);
}

TEST(Publish, EmitFailureIsIgnored) {
    Updates updates;
    updates.log = [](const std::string&) {};
    // Stands for a window that can no longer be reached; the exception must not escape set_status,
    // nor keep the status from being stored.
    updates.emit = [](const std::string&, const std::string&, const nlohmann::json&) { throw std::runtime_error("gone"); };
    EXPECT_EQ(set_status(updates, UpdateStatus::current()).state, UpdateState::Current);
    EXPECT_EQ(update_status(updates, true).dump(), R"({"state":"current"})");
}

TEST(ReadyVersion, NoneWhenEmptyOrPoisoned) {
    Updates updates;
    EXPECT_EQ(ready_version(updates), std::nullopt);
    ReadyUpdate r;
    r.update.version = "0.3.0";
    *updates.ready_update.lock() = r;
    EXPECT_EQ(ready_version(updates), "0.3.0");
    updates.ready_update.lock().poison();
    // The update is still stored, so the poison alone turns the answer into nullopt.
    EXPECT_EQ(ready_version(updates), std::nullopt);
}

TEST(LoopWakeSignal, StoresOnePermit) {
    LoopWake wake;
    // A zero timeout makes this a poll: no permit yet, so it returns false without blocking.
    EXPECT_FALSE(wake.wait_for(std::chrono::seconds(0)));
    wake.notify();
    wake.notify();
    // A successful wait uses up the permit. If notify did not store one, this line would block for
    // the full hour instead of failing quickly.
    EXPECT_TRUE(wake.wait_for(std::chrono::hours(1)));  // ends at once
    EXPECT_FALSE(wake.has_permit());                     // the two made one
}

}  // namespace
}  // namespace pf::updates
