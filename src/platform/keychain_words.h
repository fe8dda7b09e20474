// The words of a credential-store call that ended badly, after "keychain: ".
// Pure, so the table of how calls end and what the user is told is tested
// without a store.
#pragma once
#include <optional>
#include <string>

namespace pf::platform {

inline constexpr const char* kKeychainLocked = "locked";
inline constexpr const char* kKeychainNotAnswering = "not answering";

// How the store itself ended a call.
enum class StoreError {
    none,    // no error (the call ended, or never ended at all)
    locked,  // the store refused: its keyring is locked (a dismissed or refused unlock)
    gone,    // the store left the bus or stopped answering the bus
    other,   // any other failure; its own text is the words
};

struct StoreCallEnd {
    // The call outlived its limit: cancelled, or abandoned when even the
    // cancel did not end it.
    bool limit_passed = false;
    StoreError error = StoreError::none;
    std::string message;  // the store's own text of an `other` error
    // What the store says when asked afterwards whether the entry (or, for a
    // write, its collection) is locked; none when it did not answer that.
    std::optional<bool> locked_look;
};

// "locked" only when the store says so, "not answering" when it did not
// answer, else the store's own text (or `fallback` when it had none).
std::string keychain_words(const StoreCallEnd& end, const std::string& fallback);

}  // namespace pf::platform
