// How Mesa's software GL compiles shaders for the web views. Where the
// machine draws in software, it turns each shader into machine code at its
// first draw, on the page's own thread, and its optimising passes take most
// of that time: a new user's first shop frame waits for them. Skipping them
// halves that wait, and the frames after it draw no slower.
#pragma once

namespace pf::platform::gtk {

// Asks for quick shader compiles, unless the user set the driver's variable
// themselves; hardware drivers never read it. Before the first web view: the
// driver reads it once per process. True when the variable was set here.
bool prefer_quick_shader_compiles();

}  // namespace pf::platform::gtk
