// The one-shot signal behind a reply's abandon and a task's drop, and the
// answer-once state built on it.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/answer_once.h"
#include "platform/once_signal.h"

namespace pf::platform {
namespace {

TEST(OnceSignal, FiresOnceWithTheFirstStepBeforeEveryHandler) {
    OnceSignal signal;
    std::vector<std::string> seen;
    signal.on_fire([&] { seen.push_back("a"); });
    signal.on_fire([&] { seen.push_back("b"); });
    // The winning call runs its own step first and then the handlers in the order they were added.
    // The losing call returns false and its step never runs, so "again" is absent from the list.
    EXPECT_TRUE(signal.fire([&] { seen.push_back("first"); }));
    EXPECT_FALSE(signal.fire([&] { seen.push_back("again"); }));
    EXPECT_TRUE(signal.fired());
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "a", "b"}));
    signal.on_fire([&] { seen.push_back("late"); });  // already fired: at once
    EXPECT_EQ(seen.back(), "late");
}

TEST(OnceSignal, OneOfManyFiringThreadsWins) {
    OnceSignal signal;
    std::atomic<int> handled{0}, winners{0};
    signal.on_fire([&] { ++handled; });
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            if (signal.fire()) ++winners;
        });
    // Both counters are compared only after all eight threads have ended, so a late second winner
    // could not be missed.
    for (auto& t : threads) t.join();
    EXPECT_EQ(winners, 1);
    EXPECT_EQ(handled, 1);
}

TEST(AnswerOnce, AnAnswerAndAnAbandonExcludeEachOther) {
    struct Case {
        const char* name;
        bool answer_first;
    };
    for (const Case c : {Case{"answered", true}, Case{"abandoned", false}}) {
        SCOPED_TRACE(c.name);
        // take() and abandon() compete for the same single state: whichever comes first succeeds
        // and the other returns false.
        detail::AnswerOnce state;
        int abandoned = 0;
        state.on_abandon([&] { ++abandoned; });
        if (c.answer_first) {
            EXPECT_TRUE(state.take());
            EXPECT_FALSE(state.abandon());
        } else {
            EXPECT_TRUE(state.abandon());
            EXPECT_FALSE(state.take());
        }
        // True in both cases, so taken() says that the state is settled, not that an answer was
        // given.
        EXPECT_TRUE(state.taken());
        EXPECT_EQ(abandoned, c.answer_first ? 0 : 1);
        // A handler added afterwards runs only when the page went away.
        state.on_abandon([&] { ++abandoned; });
        // In the abandoned case the first handler made it 1 and the late one, run at once, makes
        // it 2. After an answer neither runs.
        EXPECT_EQ(abandoned, c.answer_first ? 0 : 2);
    }
}

}  // namespace
}  // namespace pf::platform
