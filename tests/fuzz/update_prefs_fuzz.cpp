// updates.json, the user's two update choices.
#include "fuzz_rule.h"
#include "updates/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    auto prefs = pf::updates::parse_prefs(pf::fuzz::text_of(data, size));
    if (prefs.is_ok()) {
        // The round trip compares the parsed choices, not the text, so an accepted input need not
        // be spelled the way prefs_json writes it.
        auto again = pf::updates::parse_prefs(pf::updates::prefs_json(prefs.value()));
        pf::fuzz::rule(again.is_ok() && again.value() == prefs.value(), "written choices read back the same");
    } else {
        pf::fuzz::rule(!prefs.error().empty(), "a refusal says why");
    }
    return 0;
}
