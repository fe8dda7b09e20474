// A few threads that run jobs off the main thread (the asset handler), in the
// order they were submitted. Destroying the pool runs the jobs still queued,
// then joins the threads.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pf::platform::gtk {

class Workers {
public:
    explicit Workers(int n);
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Any thread.
    void submit(std::function<void()> job);

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace pf::platform::gtk
