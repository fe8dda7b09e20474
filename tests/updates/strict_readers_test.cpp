// The updater's strict readers: the preferences file and the update manifest
// refuse bytes after a NUL and a byte-order mark; pub_date must be a real day.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "updates/prefs.h"
#include "updates/updater.h"

namespace pf::updates {
namespace {

using namespace std::string_literals;

UpdaterSettings settings() {
    UpdaterSettings s;
    s.app_version = "0.2.0-beta.4";
    return s;
}

// Only pub_date varies between calls, so when one manifest is taken and another refused, the date
// is what decided it.
std::string manifest(const std::string& pub_date) {
    return R"({"version":"0.3.0","pub_date":")" + pub_date + R"(","url":"https://h/u.tar","signature":"c2ln"})";
}

bool manifest_taken(const std::string& text) { return read_update_manifest(text, settings()).is_ok(); }

TEST(StrictReaders, NulBomAndTrailingText) {
    // Pairs a text the reader must accept with a yes-or-no wrapper, so readers with different
    // result types can share one loop.
    struct Reader {
        const char* name;
        std::string valid;
        std::function<bool(const std::string&)> takes;
    };
    const Reader readers[] = {
        {"update choices", R"({"autoCheck":false})", [](const std::string& t) { return parse_prefs(t).is_ok(); }},
        {"update manifest", manifest("2026-01-02T03:04:05Z"), manifest_taken},
    };
    // A variant derives its text from the valid one. make is a plain function pointer, so the
    // lambdas in the table cannot capture anything.
    struct Variant {
        const char* name;
        std::string (*make)(const std::string&);
        bool taken;
    };
    // The s suffix on the NUL row is essential: as a plain literal the text would end at the \0,
    // nothing would be appended, and the row would repeat "as written".
    const Variant variants[] = {
        {"as written", [](const std::string& v) { return v; }, true},
        {"trailing white space", [](const std::string& v) { return v + "\r\n "; }, true},
        {"a NUL with bytes after it", [](const std::string& v) { return v + "\0 garbage }}}"s; }, false},
        {"a byte-order mark", [](const std::string& v) { return "\xEF\xBB\xBF" + v; }, false},
        {"trailing text", [](const std::string& v) { return v + " }"; }, false},
    };
    // Runs each reader against each variant; the trace names the pair, since the failing line is
    // the same for them all.
    for (const auto& r : readers) {
        for (const auto& v : variants) {
            SCOPED_TRACE(std::string(r.name) + ", " + v.name);
            EXPECT_EQ(r.takes(v.make(r.valid)), v.taken);
        }
    }
}

TEST(StrictReaders, PubDateIsARealDay) {
    struct Case {
        const char* date;
        bool taken;
    };
    // April 30 and April 31 share one time and offset, so only the day can decide between them.
    // The leap-year rows do the same for February 29: 2000 passes, while 1900 and 2025 fail.
    const Case cases[] = {
        {"2024-02-29T00:00:00Z", true},   // a leap year
        {"2000-02-29T00:00:00Z", true},   // divisible by 400
        {"2025-02-29T00:00:00Z", false},
        {"1900-02-29T00:00:00Z", false},  // divisible by 100 only
        {"2026-02-31T12:00:00Z", false},
        {"2026-04-31T12:00:00+02:00", false},
        {"2026-04-30T12:00:00+02:00", true},
        {"2026-12-31T23:59:60Z", true},   // a leap second
        {"2026-01-32T00:00:00Z", false},
        {"2026-00-10T00:00:00Z", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(manifest_taken(manifest(c.date)), c.taken);
    }
}

}  // namespace
}  // namespace pf::updates
