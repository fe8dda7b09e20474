#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/headless/headless.h"

using namespace pf::platform;

namespace {

struct TempFolder {
    std::string path;
    TempFolder() {
        char tmpl[] = "/tmp/pf-guard-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
};

// Runs the app's main-thread queue until `done` holds (at most ~10 s).
template <class F>
bool pump_until(headless::HeadlessApp& app, F done) {
    for (int i = 0; i < 1000 && !done(); ++i) {
        app.run_pending();
        if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

}  // namespace

TEST(InstanceGuard, SecondCopyHandsOverToTheFirst) {
    TempFolder dir;
    auto app = headless::make_app(AppConfig{});
    auto first = acquire_instance_guard_in(dir.path, "io.pennyfold.test");
    ASSERT_TRUE(first->is_primary());
    int shown = 0;
    first->set_on_second_start([&] { ++shown; });

    auto second = acquire_instance_guard_in(dir.path, "io.pennyfold.test");
    EXPECT_FALSE(second->is_primary());
    EXPECT_TRUE(second->handed_over());
    EXPECT_TRUE(pump_until(*app, [&] { return shown == 1; }));

    struct stat st{};
    ASSERT_EQ(stat((dir.path + "/io.pennyfold.test.sock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST(InstanceGuard, HandOverBeforeTheHandlerIsKept) {
    TempFolder dir;
    auto app = headless::make_app(AppConfig{});
    auto first = acquire_instance_guard_in(dir.path, "io.pennyfold.test");
    ASSERT_TRUE(acquire_instance_guard_in(dir.path, "io.pennyfold.test")->handed_over());
    app->run_pending();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    app->run_pending();
    int shown = 0;
    first->set_on_second_start([&] { ++shown; });
    EXPECT_TRUE(pump_until(*app, [&] { return shown == 1; }));
}

TEST(InstanceGuard, ANewCopyLeadsOnceTheFirstHasEnded) {
    TempFolder dir;
    auto app = headless::make_app(AppConfig{});
    { auto first = acquire_instance_guard_in(dir.path, "io.pennyfold.test"); }
    auto again = acquire_instance_guard_in(dir.path, "io.pennyfold.test");
    EXPECT_TRUE(again->is_primary());
    EXPECT_FALSE(acquire_instance_guard_in(dir.path, "io.pennyfold.test")->is_primary());
    auto other = acquire_instance_guard_in(dir.path, "io.pennyfold.other");
    EXPECT_TRUE(other->is_primary());
}
