/*
 * Checks that the worker pool runs what it is given: in order on one thread, once each with many
 * submitters, and to the end on shutdown. Most tests put the pool in an inner block, because its
 * destructor joins the threads and the results are read only after that.
 */
#include "platform/gtk/workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <vector>

using pf::platform::gtk::Workers;

TEST(Workers, OneThreadRunsJobsInTheOrderTheyCame) {
    std::vector<int> seen;
    {
        Workers pool(1);
        for (int i = 0; i < 50; ++i) pool.submit([&seen, i] { seen.push_back(i); });
    }
    ASSERT_EQ(seen.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(seen[i], i);
}

TEST(Workers, JobsFromManyThreadsRunOnceEach) {
    std::atomic<int> ran{0};
    {
        Workers pool(4);
        std::vector<std::thread> submitters;
        for (int t = 0; t < 4; ++t)
            submitters.emplace_back([&] {
                for (int i = 0; i < 250; ++i) pool.submit([&ran] { ++ran; });
            });
        for (auto& s : submitters) s.join();
    }
    // Four submitters with 250 jobs each; a lost or repeated job would change the sum.
    EXPECT_EQ(ran.load(), 1000);
}

// Shutting down while a job is running and more are queued: the pool finishes
// every queued job before its threads end, so no request is left unanswered.
TEST(Workers, ShutdownWithWorkPendingRunsTheQueuedJobsThenJoins) {
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::promise<void> started;
    std::atomic<int> ran{0};
    std::thread letter;
    {
        Workers pool(2);
        pool.submit([&started, gate] {
            started.set_value();
            gate.wait();
        });
        // Makes sure one of the two threads is held at the gate before the rest is queued.
        started.get_future().wait();
        for (int i = 0; i < 20; ++i) pool.submit([&ran] { ++ran; });
        // Opened from another thread, as this one may already be waiting in the pool's destructor.
        letter = std::thread([&release] { release.set_value(); });
    }
    letter.join();
    EXPECT_EQ(ran.load(), 20);
}

// The check is that the destructor returns: idle threads must be woken to end.
TEST(Workers, AnEmptyPoolShutsDownAtOnce) {
    Workers pool(3);
}
