#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The first copy starts itself again in place (the renderer's other path): a
// start while the new image comes up hands over to it, never runs beside it.
TEST(InstanceGuard, AStartDuringARestartInPlaceHandsOverToTheNewImage) {
    TempFolder dir;
    int exec_seen[2];
    ASSERT_EQ(pipe2(exec_seen, O_CLOEXEC), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(exec_seen[0]);
        auto first = acquire_instance_guard_in(dir.path, "io.pennyfold.test");
        if (!first->is_primary()) _exit(5);
        keep_instance_lock_across_exec(true);
        execl(PF_GUARD_RESTART_PROBE, "guard_restart_probe", dir.path.c_str(), "io.pennyfold.test",
              static_cast<char*>(nullptr));
        _exit(6);
    }
    close(exec_seen[1]);
    // the child's end closes with its exec
    char c = 0;
    while (read(exec_seen[0], &c, 1) > 0) {
    }
    close(exec_seen[0]);

    auto second = acquire_instance_guard_in(dir.path, "io.pennyfold.test");
    EXPECT_FALSE(second->is_primary());
    EXPECT_TRUE(second->handed_over());
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: the new image did not lead; 4: nothing handed over to it";
}

// A descriptor named by someone else is taken only when it is this lock.
TEST(InstanceGuard, AHeldLockNamedWronglyIsNotTaken) {
    TempFolder dir;
    int other = open((dir.path + "/other").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    for (std::string named : {std::to_string(other), std::string("999"), std::string("x"), std::string("-1")}) {
        setenv("PENNYFOLD_INSTANCE_LOCK_FD", named.c_str(), 1);
        auto guard = acquire_instance_guard_in(dir.path, "io.pennyfold.test");
        EXPECT_TRUE(guard->is_primary()) << named;
        EXPECT_EQ(std::getenv("PENNYFOLD_INSTANCE_LOCK_FD"), nullptr) << named;
        EXPECT_NE(fcntl(other, F_GETFD), -1) << "the named descriptor " << named << " was closed";
    }
    close(other);
}
