/*
 * Checks how copies of an app sharing a folder and an identifier settle which one leads. The first
 * holds a lock file and listens on a Unix socket; a later one asks it over that socket to show
 * itself and then reports handed_over(). The ask reaches the first copy's handler through the
 * main-thread queue, so tests pump a headless app until the handler has run. Two tests speak the
 * socket's text directly, one from each end, and another forks a child to restart the first copy
 * in place.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/headless.h"

using namespace pf::platform;

namespace {

// Gives each test its own folder, so locks and sockets of different tests never meet. Declare it
// before the guards: locals are destroyed in reverse order, so the guards let go before the folder
// is removed.
struct TempFolder {
    std::string path;
    TempFolder() {
        // mkdtemp() writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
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
        // Asks again before sleeping, so a pump that has just satisfied `done` returns without a
        // further 10 ms.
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
    first->set_on_second_start([&](const std::string&) { ++shown; });

    auto second = acquire_instance_guard_in(dir.path, "io.pennyfold.test");
    EXPECT_FALSE(second->is_primary());
    // Already true although nothing has pumped the app yet: the first copy acknowledges the ask
    // off the main thread, and only its handler waits for the queue.
    EXPECT_TRUE(second->handed_over());
    EXPECT_TRUE(pump_until(*app, [&] { return shown == 1; }));

    struct stat st{};
    ASSERT_EQ(stat((dir.path + "/io.pennyfold.test.sock").c_str(), &st), 0);
    // The mask covers the permission bits of group and others. A mode of 0600 leaves 0, while 0644
    // would leave 044 and fail.
    EXPECT_EQ(st.st_mode & 077, 0u);
}

// What a later start says, as the running copy reads it: a launch token
// comes along; the plain ask of copies from before tokens still shows the
// window; a token no launcher makes is dropped, not the start; anything
// else is no ask at all.
TEST(InstanceGuard, TheLaunchTokenComesAlong) {
    TempFolder dir;
    auto app = headless::make_app(AppConfig{});
    auto first = acquire_instance_guard_in(dir.path, "io.pennyfold.test");
    std::vector<std::string> tokens;
    first->set_on_second_start([&](const std::string& token) { tokens.push_back(token); });

    for (std::string token : {"pennyfold-road-1_TIME4242", ""}) {
        // Cleared in each round, so that a size of 1 means this round's start arrived and not an
        // earlier one.
        tokens.clear();
        EXPECT_TRUE(acquire_instance_guard_in(dir.path, "io.pennyfold.test", token)->handed_over()) << token;
        EXPECT_TRUE(pump_until(*app, [&] { return tokens.size() == 1; })) << token;
        EXPECT_EQ(tokens, std::vector<std::string>{token});
    }

    // `sent` is the raw request, `acked` whether the running copy replies "ok", and `token` what
    // its handler should then receive. For "show abc/Def_TIME9" and a newline, that is the text
    // between the space and the newline.
    struct Raw { std::string sent; bool acked; std::string token; };
    const Raw cases[] = {
        {"show\n", true, ""},
        {"show abc/Def_TIME9\n", true, "abc/Def_TIME9"},
        {"show two words\n", true, ""},
        {"show " + std::string(500, 'x') + "\n", true, ""},
        {"shows\n", false, ""},
        {"show \n", false, ""},
        {"show abc", false, ""},
    };
    const std::string socket_path = dir.path + "/io.pennyfold.test.sock";
    for (const auto& c : cases) {
        tokens.clear();
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // Bounded by the size of sun_path and always terminated, whatever the length of the
        // temporary path.
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socket_path.c_str());
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ASSERT_EQ(write(fd, c.sent.data(), c.sent.size()), static_cast<ssize_t>(c.sent.size()));
        // Ends the request but leaves the reading side open for the answer. The case without a
        // final newline depends on this: the other side sees the end of input instead of waiting
        // for more.
        shutdown(fd, SHUT_WR);
        char answer[8] = {};
        ssize_t n = read(fd, answer, sizeof answer);
        close(fd);
        // The length is checked first, so a closed connection (0) or a failed read (-1) counts as
        // no acknowledgement, and the string is built only from three bytes really received.
        EXPECT_EQ(n == 3 && std::string(answer, 3) == "ok\n", c.acked) << c.sent.substr(0, 40);
        if (!c.acked) continue;
        EXPECT_TRUE(pump_until(*app, [&] { return tokens.size() == 1; })) << c.sent.substr(0, 40);
        EXPECT_EQ(tokens, std::vector<std::string>{c.token}) << c.sent.substr(0, 40);
    }
}

// A copy from before launch tokens takes only the plain ask: the start still
// shows the window there.
TEST(InstanceGuard, AnOlderRunningCopyStillShowsItself) {
    TempFolder dir;
    const std::string socket_path = dir.path + "/io.pennyfold.test.sock";
    // The test itself plays the running copy. It takes the lock before the second start, which
    // therefore cannot lead, and keeps the descriptor open to the end because closing it would
    // release the lock.
    int lock = open((dir.path + "/io.pennyfold.test.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socket_path.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    std::vector<std::string> heard;
    std::thread old_copy([&] {
        // as the older copy did: exactly "show\n" gets "ok\n", anything else is closed
        for (int i = 0; i < 2; ++i) {
            // Each ask comes on a connection of its own, so the fallback to the plain form shows
            // up as a second accept.
            int peer = accept(listener, nullptr, nullptr);
            if (peer < 0) return;
            char buf[600] = {};
            ssize_t n = read(peer, buf, sizeof buf);
            // A failed read gives a negative count; it is turned into an empty text, not a huge
            // length.
            std::string got(buf, n > 0 ? size_t(n) : 0);
            heard.push_back(got);
            if (got == "show\n") {
                (void)!write(peer, "ok\n", 3);
                close(peer);
                return;
            }
            close(peer);
        }
    });
    auto second = acquire_instance_guard_in(dir.path, "io.pennyfold.test", "launcher-7_TIME99");
    // `heard` is filled by the thread without a lock, so it may be read only after this join.
    old_copy.join();
    EXPECT_FALSE(second->is_primary());
    EXPECT_TRUE(second->handed_over());
    // The token form was tried first and closed unanswered; the plain form followed and was
    // acknowledged.
    EXPECT_EQ(heard, (std::vector<std::string>{"show launcher-7_TIME99\n", "show\n"}));
    close(listener);
    close(lock);
}

TEST(InstanceGuard, HandOverBeforeTheHandlerIsKept) {
    TempFolder dir;
    auto app = headless::make_app(AppConfig{});
    auto first = acquire_instance_guard_in(dir.path, "io.pennyfold.test");
    ASSERT_TRUE(acquire_instance_guard_in(dir.path, "io.pennyfold.test")->handed_over());
    app->run_pending();
    // Gives the ask time to reach the queue, and the pump after it delivers it while no handler is
    // set. The start must survive that and be reported once a handler arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    app->run_pending();
    int shown = 0;
    first->set_on_second_start([&](const std::string&) { ++shown; });
    EXPECT_TRUE(pump_until(*app, [&] { return shown == 1; }));
}

TEST(InstanceGuard, ANewCopyLeadsOnceTheFirstHasEnded) {
    TempFolder dir;
    auto app = headless::make_app(AppConfig{});
    { auto first = acquire_instance_guard_in(dir.path, "io.pennyfold.test"); }
    auto again = acquire_instance_guard_in(dir.path, "io.pennyfold.test");
    EXPECT_TRUE(again->is_primary());
    EXPECT_FALSE(acquire_instance_guard_in(dir.path, "io.pennyfold.test")->is_primary());
    // The identifier is part of the lock, so another one leads in the same folder even while
    // `again` holds its own.
    auto other = acquire_instance_guard_in(dir.path, "io.pennyfold.other");
    EXPECT_TRUE(other->is_primary());
}

// The first copy starts itself again in place (the renderer's other path): a
// start while the new image comes up hands over to it, never runs beside it.
TEST(InstanceGuard, AStartDuringARestartInPlaceHandsOverToTheNewImage) {
    TempFolder dir;
    // Signals the moment of exec: nothing is ever written, and close-on-exec shuts the child's
    // write end when the new image takes over.
    int exec_seen[2];
    ASSERT_EQ(pipe2(exec_seen, O_CLOEXEC), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(exec_seen[0]);
        auto first = acquire_instance_guard_in(dir.path, "io.pennyfold.test");
        // _exit() leaves without running the test program's own cleanup in the child. Code 5 means
        // it did not lead, 6 that exec failed.
        if (!first->is_primary()) _exit(5);
        // Lets the lock outlive the exec; otherwise it would be free for a moment and the start
        // below could become a second leader.
        keep_instance_lock_across_exec(true);
        execl(PF_GUARD_RESTART_PROBE, "guard_restart_probe", dir.path.c_str(), "io.pennyfold.test",
              static_cast<char*>(nullptr));
        _exit(6);
    }
    // The parent's copy of the write end must go too, or the read below would never see the end of
    // the pipe.
    close(exec_seen[1]);
    // the child's end closes with its exec
    char c = 0;
    while (read(exec_seen[0], &c, 1) > 0) {
    }
    close(exec_seen[0]);

    // This start falls in the gap after exec, when the new image may not be listening yet, and
    // must still hand over instead of failing or leading.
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
    // An open descriptor of a different file, a high number, a word and a negative number: all are
    // to be ignored in favour of a lock taken afresh.
    for (std::string named : {std::to_string(other), std::string("999"), std::string("x"), std::string("-1")}) {
        setenv("PENNYFOLD_INSTANCE_LOCK_FD", named.c_str(), 1);
        auto guard = acquire_instance_guard_in(dir.path, "io.pennyfold.test");
        EXPECT_TRUE(guard->is_primary()) << named;
        // The variable is removed even when its value is rejected, so it is not passed on to
        // programs started later.
        EXPECT_EQ(std::getenv("PENNYFOLD_INSTANCE_LOCK_FD"), nullptr) << named;
        // F_GETFD fails with -1 on a closed descriptor, which shows whether the guard closed one
        // it did not own.
        EXPECT_NE(fcntl(other, F_GETFD), -1) << "the named descriptor " << named << " was closed";
    }
    close(other);
}
