/*
 * Log lines are written into temporary folders and the whole file is then read back and matched
 * against the expected text. Together the cases fix the line format, the size at which the old
 * file is dropped, what happens when the folder is missing or cannot be made, and that threads
 * writing at once do not mix their lines.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>
#include <regex>
#include <sstream>

#include "base/lifecycle_log.h"
#include "support/shell_fixture.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder as a path.
struct TempDir {
    // Must stay above path, which is initialised from it: members are built in the order they are
    // declared.
    pf::test::TempDir dir;
    fs::path path{dir.path};
};

// Binary mode keeps every byte as written. A missing file reads as an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(LifecycleLog, LineIsSecondsPidBlankMessageLineFeed) {
    TempDir dir;
    auto now = [] {
        using namespace std::chrono;
        return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    };
    // The call is bracketed by two clock readings in whole seconds; all three are often equal,
    // hence the inclusive comparisons.
    const auto before = now();
    pf::lifecycle_log_to(dir.path.string(), "started");
    const auto after = now();
    const std::string text = slurp(dir.path / "lifecycle.log");
    std::smatch m;
    // The pattern has to match the whole text, so a second line or a missing line feed fails as
    // well.
    ASSERT_TRUE(std::regex_match(text, m, std::regex("([1-9][0-9]*) pid=([0-9]+) started\n"))) << text;
    const long long secs = std::stoll(m[1]);
    EXPECT_GE(secs, before);
    EXPECT_LE(secs, after);
    EXPECT_EQ(std::stoll(m[2]), ::getpid());
}

TEST(LifecycleLog, MessageIsWrittenUnchanged) {
    TempDir dir;
    pf::lifecycle_log_to(dir.path.string(), "two\nlines  ");
    pf::lifecycle_log_to(dir.path.string(), "");
    const std::string text = slurp(dir.path / "lifecycle.log");
    const std::string pid = " pid=" + std::to_string(::getpid()) + " ";
    // Two records make three lines of text: the first message brings its own line feed and keeps
    // its trailing blanks, and the empty one leaves just the prefix with its final blank.
    std::regex line("[0-9]+" + pid + "two\nlines  \n[0-9]+" + pid + "\n");
    EXPECT_TRUE(std::regex_match(text, line)) << text;
}

TEST(LifecycleLog, SizeLimitKeeps65536AndDeletes65537) {
    for (std::size_t size : {std::size_t(65536), std::size_t(65537)}) {
        TempDir dir;
        const fs::path file = dir.path / "lifecycle.log";
        std::ofstream(file, std::ios::binary) << std::string(size, 'x');
        pf::lifecycle_log_to(dir.path.string(), "next");
        const std::string text = slurp(file);
        const bool kept = size == 65536;
        // Searching backwards from position 0 can only match at the start, so this asks whether
        // the old content is still in front. At 65536 bytes the new line is appended and the file
        // grows past the limit; one byte more and only the new line remains.
        EXPECT_EQ(text.rfind(std::string(size, 'x'), 0) == 0, kept) << size;
        if (kept) {
            EXPECT_GT(text.size(), size);
        } else {
            EXPECT_TRUE(std::regex_match(text, std::regex("[0-9]+ pid=[0-9]+ next\n"))) << size;
        }
    }
}

TEST(LifecycleLog, MissingFoldersAreCreated) {
    TempDir dir;
    const fs::path deep = dir.path / "a" / "b" / "c";
    pf::lifecycle_log_to(deep.string(), "hello");
    EXPECT_TRUE(fs::exists(deep / "lifecycle.log"));
}

TEST(LifecycleLog, FileInPlaceOfFolderWritesNothingAndDoesNotFail) {
    TempDir dir;
    const fs::path blocker = dir.path / "logs";
    std::ofstream(blocker) << "not a folder";
    pf::lifecycle_log_to(blocker.string(), "lost");
    // Here the folder itself cannot be created, because its parent is a file.
    pf::lifecycle_log_to((blocker / "deeper").string(), "lost");
    EXPECT_EQ(slurp(blocker), "not a folder");
    EXPECT_FALSE(fs::exists(dir.path / "lifecycle.log"));
}

TEST(LifecycleLog, ConcurrentWritersNeverSplitLines) {
    TempDir dir;
    const std::string folder = dir.path.string();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // The writer number is captured by value, since the loop changes t while threads
            // start; the folder is shared by reference and outlives them because of the joins.
            for (int i = 0; i < 50; ++i) pf::lifecycle_log_to(folder, "writer " + std::to_string(t) + std::string(40, 'z'));
        });
    for (auto& th : threads) th.join();
    std::istringstream lines(slurp(dir.path / "lifecycle.log"));
    std::string l;
    int count = 0;
    while (std::getline(lines, l)) {
        EXPECT_TRUE(std::regex_match(l, std::regex("[0-9]+ pid=[0-9]+ writer [0-7]z{40}"))) << l;
        ++count;
    }
    // 8 writers with 50 lines each; a lost line would lower the count and a split one would raise
    // it.
    EXPECT_EQ(count, 400);
}
