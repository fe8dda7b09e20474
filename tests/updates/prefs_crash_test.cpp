// A writer of the update choices killed at random moments: the file always
// holds one whole set of choices, never nothing or a part, and the next write
// clears the temporary files the killed ones left.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/standin.h"
#include "updates/prefs.h"
#include "updates/updates.h"

namespace pf::updates {
namespace {

std::string read_all(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using testing::write_text;

std::vector<std::string> names_in(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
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
    // Many of the kills fell between the temporary file and its rename; the
    // next normal write leaves none of them.
    Updates updates;
    updates.log = [](const std::string&) {};
    ASSERT_TRUE(store_prefs(updates, file, on).is_ok());
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"updates.json"});
    std::filesystem::remove_all(dir);
}

TEST(PrefsCrash, AWriteRemovesTheLeftoversOfItsOwnFileOnly) {
    const auto dir = std::filesystem::temp_directory_path() / ("pf-prefs-leftovers-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // What writers killed before their rename leave, and what merely looks
    // like it (another file's, another name form, a folder).
    for (const char* name : {".updates.json.tmp-Ab3xYz", ".updates.json.tmp-000000"}) write_text(dir / name, "{\"autoCh");
    const std::vector<std::string> kept = {".other.json.tmp-Ab3xYz", ".updates.json.tmp-Ab3xYz7", ".updates.json.tmp-Ab3-Yz",
                                           "notes.txt", "updates.json.tmp-Ab3xYz"};
    for (const auto& name : kept) write_text(dir / name, "keep");
    std::filesystem::create_directory(dir / ".updates.json.tmp-folder");
    Updates updates;
    updates.log = [](const std::string&) {};
    ASSERT_TRUE(store_prefs(updates, (dir / "updates.json").string(), Prefs{true, false}).is_ok());
    std::vector<std::string> want = kept;
    want.push_back(".updates.json.tmp-folder");
    want.push_back("updates.json");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names_in(dir), want);
    EXPECT_EQ(read_all(dir / "updates.json"), prefs_json(Prefs{true, false}));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pf::updates
