// Fired when the page that started a task goes away (reload, navigation, the
// web process ending): the task then ends early and cleans up after itself.
// It is the reply's own abandon signal, seen from the task's side.
#pragma once
#include <memory>

#include "platform/once_signal.h"

namespace pf {

using DropSignal = platform::OnceSignal;
using DropSignalPtr = std::shared_ptr<DropSignal>;

}  // namespace pf
