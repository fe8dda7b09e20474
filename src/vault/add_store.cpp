/*
 * Adds a store through the service's add_store tool and waits for the browser to come back on a
 * loopback port. orvane_add_store cancels the previous attempt, binds a listener, sends its
 * address and a random state with the call, and after an accepted call records the attempt and
 * spawns the listener task. That task ends on a return, a cancel or its time limit. One locked
 * slot holds the current attempt, and ids tell a replaced attempt from its successor.
 * orvane_open_link stands apart and opens only the service's own link page.
 */
#include "vault/add_store.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "base/guarded.h"
#include "base/lifecycle_log.h"
#include "base/open_external.h"
#include "base/runtime.h"
#include "vault/commands.h"
#include "vault/http_client.h"
#include "vault/loopback.h"
#include "vault/loopback_wait.h"
#include "vault/service_address.h"
#include "vault/shell_hooks.h"
#include "vault/store_handle.h"
#include "vault/tool_client.h"

namespace pf::vault {
namespace {

constexpr const char* kNoReturnYet = "orvane add_store has no return address yet: the link ends on Orvane's page";
constexpr const char* kRefused = "orvane add_store return refused: state or issuer did not match";
constexpr const char* kClosed = "orvane add_store return address closed: cancelled, replaced or timed out";
constexpr const char* kNotALink = "not-allowed: only Orvane's own link page can be opened";

// One recorded attempt: releasing `cancel` without calling it ends the
// attempt's listener just as calling it does.
struct AddStoreAttempt {
    std::uint64_t id = 0;
    std::function<void()> cancel;
};

// The slot is allocated once and not destroyed, so a listener task still running while the process
// exits can lock it.
Guarded<std::optional<AddStoreAttempt>>& add_store_slot() {
    static auto* slot = new Guarded<std::optional<AddStoreAttempt>>();
    return *slot;
}

std::atomic<std::uint64_t> g_add_store_seq{1};

// Changes A to Z only, whatever the locale, and keeps the length, so offsets found in the result
// also fit the input.
std::string lower_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool is_known_result(const std::string& r) {
    return r == "added" || r == "already" || r == "home" || r == "declined" || r == "not_available";
}

// The content texts of a tool result, joined by line feeds.
std::string content_texts(const Json& result) {
    // Items that are not objects or have no string "text" are skipped: texts "a" and "b" with an
    // image between them give "a", a line feed, "b". The flag, rather than a test for an empty
    // result, keeps the separator after an empty first text.
    std::string joined;
    bool first = true;
    const auto content = result.find("content");
    if (content == result.end() || !content->is_array()) return joined;
    for (const auto& item : *content) {
        if (!item.is_object()) continue;
        const auto text = item.find("text");
        if (text == item.end() || !text->is_string()) continue;
        if (!first) joined += "\n";
        joined += text->get<std::string>();
        first = false;
    }
    return joined;
}

// Runs as a task of its own and blocks until the race is decided. The serve callbacks share the
// box and the race with it through shared pointers, so both stay valid for as long as a callback
// exists.
void add_store_listener(loopback::ListenerPtr listener, std::string state, std::string base, std::uint64_t id,
                        loopback::WaitRacePtr race) {
    struct Box {
        std::mutex m;
        std::optional<StoreReturn> got;
    };
    const auto box = std::make_shared<Box>();
    listener->serve(
        [box, state, base](const std::string& line, const std::string& head) -> std::optional<std::string> {
            auto got = read_store_return(line, state, base);
            if (!got) {
                // Only a request that mentions the return path is logged as refused; other stray
                // requests to the port get the same refusal without a log line.
                if (head.find("/added") != std::string::npos) lifecycle_log(kRefused);
                return std::nullopt;
            }
            std::string page = store_return_page(*got);
            std::lock_guard<std::mutex> g(box->m);
            box->got = std::move(got);
            return page;
        },
        [race] { race->finish(loopback::WaitEnd::Returned); });

    const loopback::WaitEnd end = race->wait(loopback::return_limits().add_store);

    listener->close();
    std::optional<AddStoreAttempt> mine;
    {
        auto slot = add_store_slot().lock();
        // The slot may hold a newer attempt by now. If attempt 1 was replaced by attempt 2, the
        // task of 1 finds id 2 here and must leave it, or it would end the listener of 2.
        if (!slot.poisoned() && slot->has_value() && (*slot)->id == id) mine.swap(*slot);
    }
    mine.reset();  // released outside the lock

    if (end != loopback::WaitEnd::Returned) {
        lifecycle_log(kClosed);
        return;
    }
    StoreReturn got;
    {
        std::lock_guard<std::mutex> g(box->m);
        // Relies on the box having been filled before the race finished with Returned, as the
        // optional is read directly.
        got = *box->got;
    }
    // The log says only whether a store was named, not which one.
    lifecycle_log("orvane add_store came back: " + got.result + " (store " + (got.store ? "named" : "not named") +
                  "; state and issuer checked)");
    const ShellHooks& hooks = shell_hooks();
    if (hooks.focus_main_window) hooks.focus_main_window();
    if (hooks.emit_to) hooks.emit_to("main", "orvane-store-added", store_added_payload(got));
}

// Records a new attempt over whatever the slot holds and starts its listener.
void record_attempt(loopback::ListenerPtr listener, std::string state, std::string base) {
    const std::uint64_t id = g_add_store_seq.fetch_add(1);
    // The race joins both sides: the listener task waits on it, and the cancel function in the
    // slot ends that wait.
    const auto race = std::make_shared<loopback::WaitRace>();
    std::optional<AddStoreAttempt> attempt = AddStoreAttempt{id, loopback::cancel_sender(race)};
    {
        auto slot = add_store_slot().lock();
        // A poisoned slot keeps nothing: the new attempt's cancel is released
        // below and its listener ends at once.
        if (!slot.poisoned()) attempt.swap(*slot);
    }
    attempt.reset();  // the replaced attempt (or this one), outside the lock
    pf::runtime::spawn([listener = std::move(listener), state = std::move(state), base = std::move(base), id,
                        race]() mutable {
        add_store_listener(std::move(listener), std::move(state), std::move(base), id, std::move(race));
    });
}

}  // namespace

std::optional<std::string> valid_store_name(const std::optional<std::string>& text) {
    if (text && is_store_handle(*text)) return text;
    return std::nullopt;
}

// The order matters: "Unrecognized key: return_to" counts, while "return_to: unrecognized key"
// does not, because the search for the names starts at the phrase.
bool return_keys_rejected(const std::string& text) {
    const std::string lowered = lower_ascii(text);
    const auto at = lowered.find("unrecognized key");
    if (at == std::string::npos) return false;
    return lowered.find("return_to", at) != std::string::npos ||
           lowered.find("return_state", at) != std::string::npos;
}

bool link_has_token(const std::string& query) {
    for (const auto& [key, value] : loopback::parse_form(query))
        if (key == "t" && !value.empty()) return true;
    return false;
}

// Rebuilds the origin in one normal form and compares it with `base` as exact text. `base` must
// therefore have a lower-case scheme and host, no default port and no trailing slash, or no link
// would match.
bool is_service_link(const std::string& url, const std::string& base) {
    // Only plain printable ASCII: nothing a browser would strip or read as a
    // separator differently from this check.
    for (const unsigned char c : url)
        if (c <= 0x20 || c >= 0x7F || c == '\\') return false;
    const auto sep = url.find("://");
    if (sep == std::string::npos || sep == 0) return false;
    const std::string scheme = lower_ascii(url.substr(0, sep));
    if (!(scheme[0] >= 'a' && scheme[0] <= 'z')) return false;
    for (const char c : scheme)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')) return false;

    const std::size_t start = sep + 3;
    // With no path, query or fragment the search gives npos, and the minimum turns that into the
    // end of the text.
    const std::size_t end = std::min(url.find_first_of("/?#", start), url.size());
    const std::string authority = url.substr(start, end - start);
    if (authority.find('@') != std::string::npos) return false;  // a user name or password

    std::string host, port;
    if (!authority.empty() && authority[0] == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) return false;
        // An IPv6 host keeps its brackets, so its own colons are not taken for the port separator.
        host = authority.substr(0, close + 1);
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return false;
            port = rest.substr(1);
        }
    } else {
        // The first colon splits host from port. A second one lands in the port text and fails the
        // digit check below; a colon with nothing after it counts as no port.
        const auto colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string::npos) port = authority.substr(colon + 1);
    }
    host = lower_ascii(host);
    if (host.empty()) return false;
    for (const char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':' || c == '[' ||
              c == ']'))
            return false;
    if (!port.empty()) {
        unsigned long value = 0;
        for (const char c : port) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + static_cast<unsigned long>(c - '0');
            // Checked after each digit, so the value stays below 655360 and cannot overflow
            // however long the port is.
            if (value > 65535) return false;
        }
        const bool default_port = (scheme == "https" && value == 443) || (scheme == "http" && value == 80);
        // Going through the number also drops leading zeros: under https "0443" vanishes as the
        // default port, and "08443" becomes "8443".
        port = default_port ? "" : std::to_string(value);
    }
    const std::string origin = scheme + "://" + host + (port.empty() ? "" : ":" + port);
    if (origin != base) return false;

    const std::string rest = url.substr(end);
    if (rest.find('#') != std::string::npos) return false;  // a fragment, even an empty one
    const auto question = rest.find('?');
    // The path must match exactly, so "/link/" and "/linked" are refused. Without a question mark
    // the substring is the whole rest, and the next line then refuses the missing query.
    if (rest.substr(0, question) != "/link") return false;
    return question != std::string::npos && link_has_token(rest.substr(question + 1));
}

// A failed check of the state or issuer, or a missing "result", refuses the request. An unknown
// result or a malformed store name does not: the return is accepted as "error" or without a store.
std::optional<StoreReturn> read_store_return(const std::string& request_line, const std::string& state,
                                             const std::string& base) {
    const auto pairs = loopback::return_query(request_line, "/added");
    if (!pairs || !loopback::return_checked(*pairs, state, base)) return std::nullopt;
    const auto result = loopback::query_param(*pairs, "result");
    if (!result) return std::nullopt;
    return StoreReturn{is_known_result(*result) ? *result : "error",
                       valid_store_name(loopback::query_param(*pairs, "store"))};
}

// A store name from read_store_return has passed the handle check, so it brings no markup into the
// page. Declined, unavailable and error returns share the last page.
std::string store_return_page(const StoreReturn& got) {
    if (got.result == "added") return loopback::loopback_page(got.store.value_or("Your store") + " is added", loopback::kPageBackText);
    if (got.result == "already" || got.result == "home")
        return loopback::loopback_page(got.store.value_or("That store") + " is already connected", loopback::kPageBackText);
    return loopback::loopback_page("Not added", loopback::kPageNextText);
}

nlohmann::json store_added_payload(const StoreReturn& got) {
    nlohmann::json payload = nlohmann::json::object();
    payload["result"] = got.result;
    payload["store"] = got.store ? nlohmann::json(*got.store) : nlohmann::json(nullptr);
    return payload;
}

std::optional<std::uint64_t> current_add_store_attempt() {
    auto slot = add_store_slot().lock();
    if (slot.poisoned() || !slot->has_value()) return std::nullopt;
    return (*slot)->id;
}

// Empties the slot under the lock and calls cancel after releasing it. With no attempt recorded it
// still succeeds, so repeated calls do no harm.
Outcome<Json> orvane_add_cancel() {
    std::optional<AddStoreAttempt> taken;
    {
        auto slot = add_store_slot().lock();
        if (!slot.poisoned()) taken.swap(*slot);
    }
    if (taken && taken->cancel) taken->cancel();
    return Outcome<Json>::ok(nullptr);
}

Outcome<Json> orvane_add_store(const std::optional<std::string>& store, DropSignalPtr) {
    // The command waits only on its own calls, never on the listener, so a
    // page going away needs nothing of it.
    const auto base_outcome = service_base();
    if (!base_outcome.is_ok()) return Outcome<Json>::fail(base_outcome.error());
    const std::string base = base_outcome.value();
    if (store && !is_store_handle(*store)) return Outcome<Json>::fail("failed: not a store handle");

    orvane_add_cancel();

    // Bound before the tool call because the port the listener gets is part of the return address
    // sent with it.
    auto bound = loopback::Listener::bind(loopback::return_limits().head);
    if (!bound.is_ok()) return Outcome<Json>::fail(bound.error());
    loopback::ListenerPtr listener = bound.value();
    const std::string state = random_token(24);

    Json base_args = Json::object();
    if (store) base_args["store"] = *store;
    // base_args stays without the return keys so that the call can be repeated in that form.
    Json full_args = base_args;
    full_args["return_to"] = "http://127.0.0.1:" + std::to_string(listener->port()) + "/added";
    full_args["return_state"] = state;

    // A refusal can arrive in two shapes: a failed outcome with the text in its error, or a
    // successful outcome whose value has isError true and the text in its content. Only a refusal
    // of the return keys leads to a retry; others go back to the caller unchanged.
    const auto called = call_tool(base, "add_store", full_args);
    bool retry = false;
    if (!called.is_ok()) {
        if (!return_keys_rejected(called.error())) return called;
        retry = true;
    } else {
        const Json& value = called.value();
        const auto is_error = value.is_object() ? value.find("isError") : value.end();
        if (value.is_object() && is_error != value.end() && is_error->is_boolean() && is_error->get<bool>()) {
            if (!return_keys_rejected(content_texts(value))) return called;
            retry = true;
        }
    }
    if (retry) {
        // Without return keys the browser will not come back here, so the listener is closed and
        // no attempt is recorded.
        listener->close();
        lifecycle_log(kNoReturnYet);
        return call_tool(base, "add_store", base_args);
    }
    record_attempt(std::move(listener), state, base);
    return called;
}

Outcome<Json> orvane_open_link(const std::string& url) {
    const auto base = service_base();
    if (!base.is_ok()) return Outcome<Json>::fail(base.error());
    if (!is_service_link(url, base.value())) return Outcome<Json>::fail(kNotALink);
    if (Outcome<void> opened = open_external(url); !opened.is_ok()) return Outcome<Json>::fail(opened.error());
    return Outcome<Json>::ok(nullptr);
}

}  // namespace pf::vault
