// The engine's script context, for the values of the shell's answers. WebKit
// makes the value of every page message in one script context of its own; it
// lets go of it after a while idle and makes a new one when it next needs one.
// An answer's value must come from that same context, which WebKit copies it
// out of at once. A second script machine beside it is not safe: one of the
// two destroyed while the other lives freed strings the other still used
// (valgrind saw it both ways: the shell letting go of a message's context
// after WebKit had made a new one, and WebKit letting go of its context while
// the shell kept one of its own). So the shell holds no context past a call:
// it remembers the latest message's context weakly, and when that one is gone
// asks a page for a value, which WebKit makes in its new context.
#pragma once
#include <webkit2/webkit2.h>

#include <functional>

namespace pf::platform::gtk {

// Main thread: a page message's value came in `context`.
void note_message_context(JSCContext* context);

// Main thread: runs `work` with the engine's current script context: at once
// while it lives, else once `view` has given a value back, in the order asked.
// `work` gets nullptr when there is no view, or the view gave nothing back.
// The context is only lent: `work` keeps no reference to it or its values.
void with_script_context(WebKitWebView* view, std::function<void(JSCContext*)> work);

}  // namespace pf::platform::gtk
