// A writer of the update choices killed at random moments: the file always
// holds one whole set of choices, never nothing or a part.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "updates/prefs.h"
#include "updates/updates.h"

namespace pf::updates {
namespace {

std::string read_all(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(PrefsCrash, AKilledWriterLeavesTheOldChoicesOrTheNew) {
    const auto dir = std::filesystem::temp_directory_path() / ("pf-prefs-crash-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::string file = (dir / "updates.json").string();
    const Prefs off{false, false}, on{true, false};
    {
        Updates updates;
        updates.log = [](const std::string&) {};
        ASSERT_TRUE(store_prefs(updates, file, off).is_ok());
    }
    const std::string old_text = prefs_json(off), new_text = prefs_json(on);
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delay_us(0, 3000);
    for (int round = 0; round < 150; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Updates updates;
            updates.log = [](const std::string&) {};
            for (bool flip = true;; flip = !flip) store_prefs(updates, file, flip ? on : off);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string text = read_all(file);
        ASSERT_TRUE(text == old_text || text == new_text) << "round " << round << ": \"" << text << "\"";
        ASSERT_TRUE(parse_prefs(text).is_ok());
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pf::updates
