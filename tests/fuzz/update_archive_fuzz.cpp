// Unpacking an update archive into a fresh folder: nothing lands outside it,
// and nothing but folders and regular files is made.
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz_rule.h"
#include "updates/archive.h"

namespace fs = std::filesystem;

namespace {

// One scratch folder per process; each input unpacks into a new folder in it.
const fs::path& scratch() {
    static const fs::path root = [] {
        fs::path p = fs::temp_directory_path() / ("pf-fuzz-archive-" + std::to_string(::getpid()));
        fs::remove_all(p);
        fs::create_directories(p / "around");
        return p;
    }();
    return root;
}

bool inside(const fs::path& dest, const fs::path& p) {
    const auto rel = p.lexically_relative(dest);
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const fs::path dest = scratch() / "dest";
    std::error_code ec;
    fs::remove_all(dest, ec);
    pf::updates::unpack_tar(std::vector<std::uint8_t>(data, data + size), dest);
    for (const auto& entry : fs::recursive_directory_iterator(scratch(), ec)) {
        const auto status = entry.symlink_status();
        if (entry.path() == scratch() / "around") continue;
        pf::fuzz::rule(inside(dest, entry.path()) || entry.path() == dest, "nothing is unpacked outside its folder");
        pf::fuzz::rule(fs::is_directory(status) || fs::is_regular_file(status), "only folders and files are made");
        pf::fuzz::rule((static_cast<unsigned>(status.permissions()) & 022u) == 0, "nothing is writable by group or others");
    }
    fs::remove_all(dest, ec);
    return 0;
}
