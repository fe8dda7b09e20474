// How large a page message's JSON text is at least, measured on the value
// itself before it is written out: writing a message of a million members
// took the main thread seconds only to find it over the limit. The measure is
// a lower bound (nothing counted that the text would not hold) and stops once
// it passes the limit, so a message refused as too large costs little.
#pragma once
#include <webkit2/webkit2.h>

#include <cstddef>

namespace pf::platform::gtk {

// Main thread, during the message's signal (the value's context is the engine's).
// Bytes of JSON text `value` is at least, or a number past `limit`.
double json_size_at_least(JSCValue* value, std::size_t limit);

}  // namespace pf::platform::gtk
