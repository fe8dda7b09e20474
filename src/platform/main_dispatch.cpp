/*
 * Hands work to the registered poster, or holds it until one registers and then passes it on in
 * posting order. One mutex guards owner, poster and queue; the poster itself is called after
 * unlocking, so it may post again without deadlock.
 */
#include "platform/main_dispatch.h"

#include <mutex>
#include <vector>

namespace pf::platform::detail {
namespace {
std::mutex g_mutex;
const void* g_owner = nullptr;
Poster g_poster;
std::vector<std::function<void()>> g_waiting;
}  // namespace

void register_main_poster(const void* owner, Poster poster) {
    std::vector<std::function<void()>> waiting;
    {
        std::lock_guard lock(g_mutex);
        g_owner = owner;
        g_poster = poster;
        waiting.swap(g_waiting);
    }
    for (auto& w : waiting) poster(std::move(w));
}

void unregister_main_poster(const void* owner) {
    std::lock_guard lock(g_mutex);
    // An owner already replaced by a later registration must not remove its successor's poster.
    if (g_owner != owner) return;
    g_owner = nullptr;
    g_poster = nullptr;
}

void post_to_main(std::function<void()> work) {
    Poster poster;
    {
        std::lock_guard lock(g_mutex);
        if (!g_poster) {
            g_waiting.push_back(std::move(work));
            return;
        }
        poster = g_poster;
    }
    poster(std::move(work));
}

}  // namespace pf::platform::detail
