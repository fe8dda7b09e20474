// Builds small tar archives in memory, including malformed ones that the
// tar tool would refuse to write.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pf::updates::testing {

struct TarEntry {
    TarEntry(std::string n, std::string d, char t = '0', unsigned m = 0644, std::string l = {})
        : name(std::move(n)), data(std::move(d)), type(t), mode(m), link(std::move(l)) {}
    std::string name;
    std::string data;
    char type = '0';  // '0' file, '5' folder, '2' symlink, ...
    unsigned mode = 0644;
    std::string link;  // for links
};

std::vector<std::uint8_t> make_tar(const std::vector<TarEntry>& entries);
std::string as_text(const std::vector<std::uint8_t>& bytes);

}  // namespace pf::updates::testing
