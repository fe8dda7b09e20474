// Start-up work that needs the running loop: windows, the first log line,
// hooks for the service connection and the updates, the maximise rule, the
// stored update choices, the update loop and the tray.
#pragma once
#include "platform/platform.h"
#include "shell/context.h"

namespace pf::shell {

// The window records as the platform takes them; the self-test mode gives
// the main window's page the query selftest=1.
platform::WindowRecord to_window_record(const manifest::WindowSpec& entry, bool selftest);

// Creates the windows marked for creation (main shown, mini hidden).
void create_windows(Shell& shell);

// The setup hook; runs once on the main thread when the loop is ready.
void on_setup(Shell& shell);

// Maximises the main window when its outer size is strictly larger than the
// work area of its monitor (else the primary monitor).
void maximise_if_oversized(platform::App& app);

}  // namespace pf::shell
