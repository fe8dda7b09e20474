// Fault texts: the failure form of every orvane_ command, "word: message",
// carried as an Outcome's failure (base/outcome.h) from the step that failed
// to the page. The page decides by the word (everything before the first
// colon).
#pragma once
#include <array>
#include <string_view>

namespace pf::vault {

inline constexpr std::string_view kFailed = "failed";

// The page's FAULT_CODES (web/data/faults.ts) in the same order; the build
// checks the two lists (fault_words.cpp).
inline constexpr std::array<std::string_view, 13> kFaultWords = {
    "not-connected", "disconnected", "offline", "busy",    "unavailable", "declined", "not-open",
    "timeout",       "cancelled",    "already", "waiting", "not-allowed", "failed"};

// Texts shared by several steps.
inline constexpr const char* kNotHttps = "failed: Orvane's address must be https";
inline constexpr const char* kOffline = "offline: Orvane could not be reached";
// The service answered, but its answer (a stream of keep-alive pings, a
// stalled body) did not end within the request's time limit.
inline constexpr const char* kAnswerTimedOut = "timeout: Orvane's answer did not end in time";
inline constexpr const char* kBusy = "busy: Orvane asked the app to slow down";
inline constexpr const char* kUnavailableNow = "unavailable: Orvane is not available right now";
inline constexpr const char* kAnswerUnreadable = "unavailable: Orvane's answer could not be read";
inline constexpr const char* kRenewedRefused = "unavailable: Orvane did not accept the renewed access";
inline constexpr const char* kNotConnected = "not-connected: no store is connected";
// The credential store's faults: "failed: keychain: " and the store's words,
// "locked" when it refused to unlock, "not answering" when it did not answer
// (also past the keychain wait).
inline constexpr const char* kKeychainFault = "failed: keychain: ";
inline constexpr const char* kKeychainLockedFault = "failed: keychain: locked";
inline constexpr const char* kKeychainNotAnswering = "failed: keychain: not answering";
inline constexpr const char* kDisconnected = "disconnected: the connection to Orvane was switched off or ran out";

}  // namespace pf::vault
