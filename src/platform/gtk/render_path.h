// How the web views draw: WebKit's DMA-BUF renderer (the default, with
// hardware buffers where the machine has them) or the path without it. The
// choice is made once, before the first web view, from what the machine
// offers; the engine reads it from its variable and keeps it for the process,
// so trying the other path means starting the program again.
#pragma once
#include <string>
#include <vector>

namespace pf::platform::gtk {

enum class RenderPath { DmaBuf, NoDmaBuf };

struct RenderChoice {
    RenderPath path = RenderPath::DmaBuf;
    std::string why;          // what decided it, for the log
    bool user_set = false;    // the user's own renderer variables decide: never switched
    bool switched = false;    // this process already is the second try
    bool can_switch() const { return !user_set && !switched; }
};

// Reads the user's variables and the machine (the display must be open) and
// sets the engine's variable for the path taken.
RenderChoice choose_render_path();

// The lifecycle line that names the path.
std::string render_path_line(const RenderChoice& choice);

// Starts this program again with the same arguments on the other path; the
// new copy knows it is the second try. Returns only when that fails.
void restart_on_other_path(const RenderChoice& choice, const std::vector<std::string>& argv);

}  // namespace pf::platform::gtk
