// Replacing a kept file so that a crash at any moment leaves either its old
// content or its new one, never a mix or nothing.
#pragma once
#include <string>
#include <string_view>

#include <sys/types.h>

#include "base/outcome.h"

namespace pf {

// Writes `content` to a new temporary file beside `path` (same folder, so the
// rename stays on one file system), flushes it to the disk, renames it over
// `path` and flushes the folder. Fails with the system's error text; then
// `path` keeps what it held and the temporary file is gone. Temporary
// files of `path` left by a write that was killed before its rename are
// removed first.
Outcome<void> write_file_atomically(const std::string& path, std::string_view content, mode_t mode = 0644);

}  // namespace pf
