#include "base/runtime.h"

#include <algorithm>
#include <thread>
#include <vector>

#include <asio/executor_work_guard.hpp>
#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

namespace pf::runtime {
namespace {

struct Runtime {
    asio::io_context context;
    asio::executor_work_guard<asio::io_context::executor_type> guard{context.get_executor()};
    std::vector<std::thread> workers;
    Runtime() {
        unsigned n = std::max(4u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i) {
            workers.emplace_back([this] { context.run(); });
            workers.back().detach();  // lives for the process
        }
    }
};

Runtime& runtime() {
    static auto* r = new Runtime();  // never destroyed: tasks may run until exit
    return *r;
}

asio::thread_pool& blocking_pool() {
    static auto* pool = new asio::thread_pool(8);
    return *pool;
}

}  // namespace

asio::io_context& io() { return runtime().context; }

// Tasks may block (network calls run to completion inside them), so each gets
// a thread of its own rather than a slot on the timer/socket workers.
void spawn(std::function<void()> task) { std::thread(std::move(task)).detach(); }

void spawn_blocking(std::function<void()> work) { asio::post(blocking_pool(), std::move(work)); }

}  // namespace pf::runtime
