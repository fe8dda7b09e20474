#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/headless/headless.h"

using namespace pf::platform;

namespace {

std::unique_ptr<headless::HeadlessApp> app_with_main_window() {
    AppConfig config;
    config.identifier = "io.pennyfold.test";
    config.grants = headless::grants_for_tests();
    auto app = headless::make_app(config);
    WindowRecord main;
    main.label = "main";
    main.url = "index.html";
    app->create_window(main);
    return app;
}

template <class F>
void on_worker(F f) {
    std::thread(f).join();
}

}  // namespace

// A call that must come from the main thread ends a checking build where it
// happens, naming the call.
TEST(MainThreadDeathTest, HeadlessCatchesWindowCallsFromAWorker) {
#ifndef PF_THREAD_CHECKS
    GTEST_SKIP() << "this build does not check threads";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto app = app_with_main_window();
            Window* w = app->window("main");
            on_worker([w] { w->show(); });
        },
        "Window::show called off the main thread");
    EXPECT_DEATH(
        {
            auto app = app_with_main_window();
            Window* w = app->window("main");
            on_worker([w] { (void)w->is_visible(); });
        },
        "Window::is_visible called off the main thread");
    EXPECT_DEATH(
        {
            auto app = app_with_main_window();
            on_worker([&] { (void)app->window("main"); });
        },
        "App::window called off the main thread");
    EXPECT_DEATH(
        {
            auto app = app_with_main_window();
            on_worker([&] { app->notify("title", "body"); });
        },
        "App::notify called off the main thread");
}

// The thread that pumps the headless backend is its main thread, and the
// calls that take any thread take one.
TEST(MainThread, HeadlessPumpingThreadIsMainAndAnyThreadCallsPass) {
    auto app = app_with_main_window();
    Window* w = app->window("main");
    std::atomic<bool> shown{false};
    on_worker([&] {
        app->run_on_main([&] {
            w->show();
            shown = true;
        });
        w->emit("from-worker", Json{{"n", 1}});
        app->emit_all("to-all", nullptr);
    });
    app->run_pending();
    EXPECT_TRUE(shown);
    EXPECT_EQ(app->events().size(), 2u);

    // A worker that pumps becomes the main thread.
    on_worker([&] {
        app->run_pending();
        EXPECT_TRUE(app->window("main")->is_visible());
    });
}
