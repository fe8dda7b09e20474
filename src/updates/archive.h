// Unpacks an update archive: a plain tar (ustar, GNU or pax headers) holding
// only folders and regular files with relative names.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/outcome.h"

namespace pf::updates {

// Unpacks into `dest`, which must not exist yet (it is created). Links,
// devices, absolute names and ".." are refused; permissions keep only the
// rwx bits of owner, group and others, never write for group or others.
// Fails with the reason (dest may then hold a partial tree).
Outcome<void> unpack_tar(const std::vector<std::uint8_t>& archive, const std::filesystem::path& dest);

}  // namespace pf::updates
