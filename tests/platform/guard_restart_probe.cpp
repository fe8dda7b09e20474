// The app's image after it started itself again in place, for the instance
// guard's restart case: it reaches the guard a while after the exec, as the
// app does after its own start, must lead, and waits for one hand-over.
// Arguments: FOLDER IDENTIFIER. Ends with 0 once a later start handed over.
#include <chrono>
#include <thread>

#include "platform/headless/headless.h"

int main(int argc, char** argv) {
    using namespace pf::platform;
    if (argc != 3) return 2;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    auto app = headless::make_app(AppConfig{});
    auto guard = acquire_instance_guard_in(argv[1], argv[2]);
    if (!guard->is_primary()) return 3;
    int shown = 0;
    guard->set_on_second_start([&](const std::string&) { ++shown; });
    for (int i = 0; i < 2000 && shown == 0; ++i) {
        app->run_pending();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return shown == 1 ? 0 : 4;
}
