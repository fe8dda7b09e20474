// What the shell's handlers and commands reach: the application (windows,
// tray, folders), the managed update state and the manifest. One value for
// the process, made by run(); tests make their own over a headless app.
#pragma once
#include <memory>

#include "manifest/app_manifest.h"
#include "platform/platform.h"
#include "updates/install.h"
#include "updates/updater.h"
#include "updates/updates.h"

namespace pf::shell {

struct Shell {
    platform::App* app = nullptr;
    updates::Updates* updates = nullptr;
    const manifest::AppManifest* manifest = nullptr;
    // How checks, downloads and installs are made (from the manifest).
    std::shared_ptr<updates::UpdaterConfig> updater;
    std::shared_ptr<updates::Installer> installer;
};

}  // namespace pf::shell
