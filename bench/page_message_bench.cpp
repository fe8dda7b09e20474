// How long the shell takes to read one page message of 3 MiB (never gating):
// the shapes a page's values take (a typed array, which leaves the page as an
// object of one member per element; a long array; one long text), each read
// as the window's message handler reads it. Prints one line per shape.
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/page_calls.h"

namespace {

constexpr std::size_t kBytes = 3u << 20;
const std::string kHead = R"({"k":"invoke","n":"update_status","a":{"b":)";
const std::string kTail = "}}";

// Members or elements until the message holds about kBytes.
template <class Item>
std::string fill(char open, char close, Item item) {
    std::string text = kHead + open;
    for (std::size_t i = 0; text.size() + kTail.size() + 32 < kBytes; ++i) {
        if (i) text += ',';
        text += item(i);
    }
    return text + close + kTail;
}

void bench(const char* shape, const std::string& text) {
    constexpr int kRounds = 5;
    double best = 1e9;
    for (int r = 0; r < kRounds; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        const auto read = pf::platform::detail::read_page_message(text);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (!read.fault.empty() || read.value.is_null()) {
            std::printf("page message %-12s not read: %s\n", shape, read.fault.c_str());
            return;
        }
        if (ms < best) best = ms;
    }
    std::printf("page message %-12s %.2f MiB read in %.1f ms (best of %d)\n", shape, text.size() / 1048576.0, best,
                kRounds);
}

}  // namespace

int main() {
    bench("typed-array", fill('{', '}', [](std::size_t i) { return '"' + std::to_string(i) + "\":" + std::to_string(i % 256); }));
    bench("array", fill('[', ']', [](std::size_t i) { return std::to_string(i % 1000); }));
    bench("text", kHead + '"' + std::string(kBytes - kHead.size() - kTail.size() - 2, 'x') + '"' + kTail);
    return 0;
}
