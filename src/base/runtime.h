// The shell's shared async runtime: a multi-threaded Asio context for tasks,
// timers and sockets, and a separate blocking pool for credential-store work
// and installing. Both are created on first use and live for the process.
#pragma once
#include <functional>

#include <asio/io_context.hpp>

namespace pf::runtime {

asio::io_context& io();                           // run by the runtime's worker threads
void spawn(std::function<void()> task);           // a task of its own on the runtime
void spawn_blocking(std::function<void()> work);  // the blocking pool

}  // namespace pf::runtime
