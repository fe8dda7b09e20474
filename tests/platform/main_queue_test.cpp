/*
 * Checks MainQueue against a fake loop that merely stores closures, so each test decides when
 * posted work runs. post() passes work to the loop's schedule function, and run_all() later runs
 * it on the test's thread. Closing acts at both ends: later posts schedule nothing, and closures
 * already waiting do nothing when run.
 */
#include "platform/gtk/main_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <thread>
#include <vector>

using pf::platform::gtk::MainQueue;

namespace {

// A stand-in for the main loop: closures wait here until the test runs them
// on its own thread, as the loop would.
struct FakeLoop {
    std::mutex mutex;
    std::deque<std::function<void()>> waiting;

    // The returned function points back at this loop, so the loop must outlive the queue; tests
    // declare it first. It takes the lock because posts may come from several threads at once.
    MainQueue::Schedule schedule() {
        return [this](std::function<void()> work) {
            std::lock_guard lock(mutex);
            waiting.push_back(std::move(work));
        };
    }
    size_t size() {
        std::lock_guard lock(mutex);
        return waiting.size();
    }
    void run_all() {
        for (;;) {
            // Declared inside the loop so that each closure is destroyed right after it ran,
            // together with whatever it keeps alive.
            std::function<void()> next;
            {
                std::lock_guard lock(mutex);
                if (waiting.empty()) return;
                next = std::move(waiting.front());
                waiting.pop_front();
            }
            // Called with the lock released: a closure that posts more work would otherwise block
            // on the same mutex.
            next();
        }
    }
};

}  // namespace

TEST(MainQueue, RunsWorkOnTheLoopInTheOrderItWasPosted) {
    FakeLoop loop;
    auto queue = std::make_shared<MainQueue>(loop.schedule());
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) queue->post([&seen, i] { seen.push_back(i); });
    EXPECT_TRUE(seen.empty()) << "posting runs nothing by itself";
    loop.run_all();
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(MainQueue, WorkPostedFromManyThreadsRunsOnceEachAndInEachThreadsOrder) {
    FakeLoop loop;
    auto queue = std::make_shared<MainQueue>(loop.schedule());
    constexpr int kThreads = 4, kEach = 200;
    // Needs no lock although four threads post: the pushes happen inside the closures, which
    // run_all() runs on this thread alone.
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) queue->post([&seen, t, i] { seen[t].push_back(i); });
        });
    for (auto& p : posters) p.join();
    loop.run_all();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), size_t(kEach));
        for (int i = 0; i < kEach; ++i) EXPECT_EQ(seen[t][i], i);
    }
}

// The App closes its queue as it goes; replies and workers still holding the
// queue must not reach into what the App owned.
TEST(MainQueue, ClosingDropsWorkStillWaitingAndEverythingPostedAfter) {
    FakeLoop loop;
    auto queue = std::make_shared<MainQueue>(loop.schedule());
    int ran = 0;
    queue->post([&ran] { ++ran; });
    queue->post([&ran] { ++ran; });
    queue->close();
    EXPECT_FALSE(queue->alive());
    queue->post([&ran] { ++ran; });
    // The two closures posted before close() are still in the loop; the third was never added.
    EXPECT_EQ(loop.size(), 2u) << "a closed queue schedules nothing new";
    loop.run_all();
    EXPECT_EQ(ran, 0);
}

TEST(MainQueue, WaitingWorkKeepsTheQueueAliveAfterItsOwnerLetsGo) {
    FakeLoop loop;
    auto queue = std::make_shared<MainQueue>(loop.schedule());
    // A weak pointer watches without owning, so it shows when the last waiting closure lets the
    // queue go.
    std::weak_ptr<MainQueue> watch = queue;
    int ran = 0;
    queue->post([&ran] { ++ran; });
    queue.reset();
    EXPECT_FALSE(watch.expired());
    loop.run_all();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(watch.expired()) << "the last closure run frees the queue";
}

TEST(MainQueue, CloseRacingPostsFromOtherThreadsRunsOnlyWhatCameBefore) {
    FakeLoop loop;
    auto queue = std::make_shared<MainQueue>(loop.schedule());
    std::atomic<int> ran{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&] {
            for (int i = 0; i < 500; ++i) queue->post([&ran] { ++ran; });
        });
    // Runs while the posters are still busy, so any count from 0 to 2000 is possible here.
    loop.run_all();
    int before_close = ran.load();
    queue->close();
    for (auto& p : posters) p.join();
    loop.run_all();
    // Closures that arrived between the first run_all() and close() were waiting but must not run,
    // so the count stays where it was.
    EXPECT_EQ(ran.load(), before_close);
}
