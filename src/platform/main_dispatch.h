// Where work for "the main thread" goes when the caller has no App at hand
// (the single-instance guard). The live backend registers itself; work posted
// before any backend exists waits for it.
#pragma once
#include <functional>

namespace pf::platform::detail {

using Poster = std::function<void(std::function<void()>)>;
void register_main_poster(const void* owner, Poster poster);
void unregister_main_poster(const void* owner);
void post_to_main(std::function<void()> work);

}  // namespace pf::platform::detail
