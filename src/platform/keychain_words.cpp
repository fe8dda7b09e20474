#include "platform/keychain_words.h"

namespace pf::platform {

std::string keychain_words(const StoreCallEnd& end, const std::string& fallback) {
    switch (end.error) {
        case StoreError::locked:
            return kKeychainLocked;
        case StoreError::gone:
            return kKeychainNotAnswering;
        case StoreError::none:
        case StoreError::other:
            break;
    }
    // Past the limit the call's own error is our cancel: what the store says
    // of the lock tells a prompt left open from a store that went quiet.
    if (end.limit_passed || end.error == StoreError::none)
        return end.locked_look.value_or(false) ? kKeychainLocked : kKeychainNotAnswering;
    return end.message.empty() ? fallback : end.message;
}

}  // namespace pf::platform
