/*
 * Covers how the update choices are read from text or decoded JSON, written, and kept in step
 * between file and memory. The reading tests are tables of inputs with the expected choices or a
 * failure. The fixture gives each file test a folder of its own and collects log lines, so a test
 * can see file, memory, wake-up and log after a load or a store. The last test decides which
 * settings count as a configured updater.
 */
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "updates/prefs.h"
#include "updates/updates.h"

namespace pf::updates {
namespace {

struct PrefsCase {
    std::string text;
    std::optional<Prefs> want;  // none: the read fails
};

// An object names its fields, an array gives autoCheck and then autoDownload by position, and what
// is absent counts as true: "[false]" means check off, download on. A known key given twice is
// refused even with equal values, while unknown keys are ignored even when repeated. Anything but
// white space after the value is refused.
TEST(PrefsRead, TableOfInputs) {
    const std::vector<PrefsCase> cases = {
        {"{}", Prefs{true, true}},
        {"[false]", Prefs{false, true}},
        {"[]", Prefs{true, true}},
        {"[false,false]", Prefs{false, false}},
        {"[true,false,true]", std::nullopt},
        {"null", std::nullopt},
        {"{\"autoCheck\":\"false\"}", std::nullopt},
        {"{\"autoCheck\":false,\"autoCheck\":false}", std::nullopt},
        {"{\"autoDownload\":true,\"autoDownload\":false}", std::nullopt},
        {"{\"autoCheck\":false} x", std::nullopt},
        {"{\"autoCheck\":false}{}", std::nullopt},
        {" \t\r\n{\"autoDownload\":false}\n", Prefs{true, false}},
        {"{\"autoCheck\":false,\"other\":[1,{\"autoCheck\":2}],\"other\":3}", Prefs{false, true}},
        {"{\"autoDownload\":false,\"autoCheck\":true}", Prefs{true, false}},
        {"[0]", std::nullopt},
        {"[null]", std::nullopt},
        {"{\"autoCheck\":null}", std::nullopt},
        {"[{\"autoCheck\":true,\"autoCheck\":true}]", std::nullopt},  // element not a boolean
        {"true", std::nullopt},
        {"\"{}\"", std::nullopt},
        {"", std::nullopt},
        {"{} // note", std::nullopt},
        {"\f{}", std::nullopt},  // form feed is not JSON white space
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto got = parse_prefs(c.text);
        // Has to stop the test on a mismatch, because the lines below read value() or error()
        // according to the expected outcome.
        ASSERT_EQ(got.is_ok(), c.want.has_value()) << (got.is_ok() ? "" : got.error());
        if (c.want) {
            EXPECT_EQ(got.value(), *c.want);
        } else {
            EXPECT_FALSE(got.error().empty());
        }
    }
}

// Takes JSON that is already decoded. Such an object holds one value per key, so the rule on
// repeated keys can be tested only on text.
TEST(PrefsRead, DecodedArgumentFollowsTheSameRules) {
    using nlohmann::json;
    EXPECT_EQ(prefs_from_value(json::object()).value(), (Prefs{true, true}));
    EXPECT_EQ(prefs_from_value(json::parse("[false]")).value(), (Prefs{false, true}));
    EXPECT_EQ(prefs_from_value(json::parse("{\"autoCheck\":false,\"x\":1}")).value(), (Prefs{false, true}));
    auto three = prefs_from_value(json::parse("[true,true,true]"));
    ASSERT_FALSE(three.is_ok());
    // The message is compared word for word, including the actual length, so rewording it breaks
    // this test.
    EXPECT_EQ(three.error(), "invalid length 3, expected at most 2 elements");
    auto text = prefs_from_value(json::parse("{\"autoCheck\":\"yes\"}"));
    ASSERT_FALSE(text.is_ok());
    EXPECT_EQ(text.error(), "invalid type: string \"yes\", expected a boolean");
    EXPECT_FALSE(prefs_from_value(json(nullptr)).is_ok());
    EXPECT_FALSE(prefs_from_value(json(7)).is_ok());
}

// The exact text matters: no spaces, and autoCheck before autoDownload.
TEST(PrefsWrite, CompactFixedOrder) {
    EXPECT_EQ(prefs_json({true, true}), "{\"autoCheck\":true,\"autoDownload\":true}");
    EXPECT_EQ(prefs_json({false, true}), "{\"autoCheck\":false,\"autoDownload\":true}");
    EXPECT_EQ(prefs_value({true, false}).dump(), "{\"autoCheck\":true,\"autoDownload\":false}");
}

// Without a config folder there is no path at all, rather than a relative one; storing then fails
// with "no config folder".
TEST(PrefsPath, UpdatesJsonInTheConfigFolder) {
    EXPECT_EQ(prefs_path(std::string("/home/u/.config/app")), "/home/u/.config/app/updates.json");
    EXPECT_EQ(prefs_path(std::nullopt), std::nullopt);
}

// The folder name holds the process id and the test name, so tests running at the same time do not
// share files.
class PrefsFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("pf-prefs-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run may have left. The folder is not created here, so storing has
        // to create it together with "nested".
        std::filesystem::remove_all(dir_);
        updates_.log = [this](const std::string& line) { lines_.push_back(line); };
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string file() const { return (dir_ / "nested" / "updates.json").string(); }
    void write(const std::string& text) {
        std::filesystem::create_directories(dir_ / "nested");
        // The unnamed stream is closed at the end of the statement, so the text is in the file
        // before the caller goes on.
        std::ofstream(file()) << text;
    }
    std::string read() const {
        // A missing file reads as an empty string and not as an error.
        std::ifstream in(file());
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::filesystem::path dir_;
    Updates updates_;
    std::vector<std::string> lines_;
};

TEST_F(PrefsFile, LoadKeepsDefaultsOnAnyFailure) {
    for (auto path : {std::optional<std::string>(), std::optional<std::string>(file())}) {
        // Memory is moved away from the defaults first. The check below then proves that a failed
        // load sets them again and does not merely leave memory alone.
        updates_.prefs.lock()->auto_check = false;
        load_prefs(updates_, path);  // no path, then no file
        EXPECT_EQ(read_prefs(updates_), (Prefs{true, true}));
    }
    // One repeated key spoils the whole text: autoDownload is given properly here, yet its false
    // is not taken either.
    write("{\"autoCheck\":false,\"autoCheck\":false,\"autoDownload\":false}");
    load_prefs(updates_, file());
    EXPECT_EQ(read_prefs(updates_), (Prefs{true, true}));
    EXPECT_EQ(read(), "{\"autoCheck\":false,\"autoCheck\":false,\"autoDownload\":false}");  // left as it was
    write("{\"autoDownload\":false,\"extra\":{}}");
    load_prefs(updates_, file());
    EXPECT_EQ(read_prefs(updates_), (Prefs{true, false}));
    EXPECT_TRUE(lines_.empty());
}

TEST_F(PrefsFile, PoisonedLockReadsDefaultsAndStoresNothing) {
    // Set before the poisoning so that memory (false) and the defaults (true) differ, and the next
    // check can tell which of them read_prefs answers with.
    updates_.prefs.lock()->auto_check = false;
    updates_.prefs.lock().poison();
    EXPECT_EQ(read_prefs(updates_), (Prefs{true, true}));
    write("[false,false]");
    load_prefs(updates_, file());
    EXPECT_FALSE(updates_.prefs.lock()->auto_check);  // unchanged: nothing stored
    EXPECT_TRUE(updates_.prefs.lock()->auto_download);
    // Storing still succeeds with a poisoned lock: the file is written, the choices are returned
    // and the loop is woken. Only the copy in memory keeps its old values.
    auto stored = store_prefs(updates_, file(), {false, false});
    ASSERT_TRUE(stored.is_ok());
    EXPECT_EQ(stored.value().dump(), "{\"autoCheck\":false,\"autoDownload\":false}");
    EXPECT_EQ(read(), "{\"autoCheck\":false,\"autoDownload\":false}");
    EXPECT_TRUE(updates_.prefs.lock()->auto_download);  // memory untouched
    EXPECT_TRUE(updates_.loop_wake.has_permit());
}

TEST_F(PrefsFile, StoreWritesWakesAndLogs) {
    auto stored = store_prefs(updates_, file(), {false, true});
    ASSERT_TRUE(stored.is_ok()) << stored.error();
    EXPECT_EQ(read(), "{\"autoCheck\":false,\"autoDownload\":true}");
    EXPECT_EQ(read_prefs(updates_), (Prefs{false, true}));
    EXPECT_TRUE(updates_.loop_wake.has_permit());
    EXPECT_EQ(lines_, std::vector<std::string>{"update choices: check false, download true"});
    // Unchanged choices still rewrite, wake and log.
    updates_.loop_wake.wait_for(std::chrono::seconds(0));
    // Junk in the file makes the rewrite visible, since the choices equal those in memory. The
    // zero wait just above used up the first permit, so the one found later must come from the
    // second store.
    std::ofstream(file()) << "junk";
    ASSERT_TRUE(store_prefs(updates_, file(), {false, true}).is_ok());
    EXPECT_EQ(read(), "{\"autoCheck\":false,\"autoDownload\":true}");
    EXPECT_TRUE(updates_.loop_wake.has_permit());
    EXPECT_EQ(lines_.size(), 2u);
}

TEST_F(PrefsFile, StoreFailuresChangeNothing) {
    auto none = store_prefs(updates_, std::nullopt, {false, false});
    ASSERT_FALSE(none.is_ok());
    EXPECT_EQ(none.error(), "no config folder");
    // A file where the folder should be.
    std::filesystem::create_directories(dir_);
    // With a plain file named "nested" in the way, the folder cannot be created and the write
    // fails.
    std::ofstream(dir_ / "nested") << "x";
    auto blocked = store_prefs(updates_, file(), {false, false});
    ASSERT_FALSE(blocked.is_ok());
    EXPECT_FALSE(blocked.error().empty());
    // Memory, wake-up and log must follow only a successful write, so a failed store leaves all
    // three as they were.
    EXPECT_EQ(read_prefs(updates_), (Prefs{true, true}));
    EXPECT_FALSE(updates_.loop_wake.has_permit());
    EXPECT_TRUE(lines_.empty());
}

// Looks at the shape of the settings only. Both pubkey and endpoints must be present, each as a
// non-empty string or a non-empty array; a number, null or an object does not count. Whether the
// key or the address is usable is not decided here, so ["k"] passes as a key.
TEST(UpdaterConfigured, Table) {
    using nlohmann::json;
    struct Case {
        const char* settings;
        bool want;
    };
    const Case cases[] = {
        {R"({"updater":{"pubkey":"a2V5","endpoints":["https://h/downloads/pennyfold/latest.json"]}})", true},
        {R"({"updater":{"pubkey":["k"],"endpoints":"https://h/x"}})", true},
        {R"({"updater":{"endpoints":["https://h/x"]}})", false},
        {R"({"updater":{"pubkey":"k"}})", false},
        {R"({"updater":{"pubkey":"","endpoints":["https://h/x"]}})", false},
        {R"({"updater":{"pubkey":"k","endpoints":[]}})", false},
        {R"({"updater":{"pubkey":"k","endpoints":""}})", false},
        {R"({"updater":{"pubkey":1,"endpoints":["https://h/x"]}})", false},
        {R"({"updater":{"pubkey":"k","endpoints":{"a":"b"}}})", false},
        {R"({"updater":{"pubkey":null,"endpoints":["x"]}})", false},
        {R"({"updater":["pubkey","endpoints"]})", false},
        {R"({"updater":null})", false},
        {R"({})", false},
        {R"(null)", false},
        {R"([])", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        EXPECT_EQ(updater_configured(json::parse(c.settings)), c.want);
    }
}

}  // namespace
}  // namespace pf::updates
