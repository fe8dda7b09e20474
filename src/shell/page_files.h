// Serves the built page folder from disk for the windows, until the embedded
// file table is in the build. Only files under the folder are served.
#pragma once
#include <string>

#include "platform/platform.h"

namespace pf::shell {

platform::AssetHandler page_folder_handler(const std::string& folder, const std::string& csp);

}  // namespace pf::shell
