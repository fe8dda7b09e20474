/*
 * Decides whether a page's call may go ahead by looking its operation up in the JSON grants. The
 * call passes when at least one entry under "ops" covers the caller and none under "denied" does,
 * so a denial wins over a grant. An entry covers a caller when it lists the window's or the web
 * view's label and its origin fits the page. A missing table counts as empty, so without "ops"
 * each operation is refused. Shell commands skip the tables and ask just for an own page in a
 * labelled window.
 */
#include "platform/grants.h"

namespace pf::platform::detail {
namespace {

bool label_listed(const Json& list, const std::string& label) {
    if (!list.is_array() || label.empty()) return false;
    for (const auto& l : list)
        if (l.is_string() && l.get_ref<const std::string&>() == label) return true;
    return false;
}

// A '*' counts only at the end, as a prefix match: "ab*" takes "ab" and "abc" but not "a", and "*"
// takes any url.
bool pattern_matches(const std::string& pattern, const std::string& url) {
    if (!pattern.empty() && pattern.back() == '*')
        return url.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return pattern == url;
}

// The string "app" fits own pages alone and a "remote" list fits other pages alone, so a remote
// pattern never covers an own page, even when its text matches.
bool origin_matches(const Json& origin, const Caller& caller) {
    if (origin.is_string()) return origin.get_ref<const std::string&>() == "app" && caller.own_page;
    if (!origin.is_object() || caller.own_page) return false;
    auto it = origin.find("remote");
    if (it == origin.end() || !it->is_array()) return false;
    for (const auto& p : *it)
        if (p.is_string() && pattern_matches(p.get_ref<const std::string&>(), caller.url)) return true;
    return false;
}

bool entry_covers(const Json& entry, const Caller& caller) {
    if (!entry.is_object()) return false;
    bool by_window = entry.contains("windows") && label_listed(entry["windows"], caller.window);
    bool by_view = entry.contains("webviews") && label_listed(entry["webviews"], caller.webview);
    if (!by_window && !by_view) return false;
    return entry.contains("origin") && origin_matches(entry["origin"], caller);
}

bool any_entry_covers(const Json& table, const std::string& op, const Caller& caller) {
    if (!table.is_object()) return false;
    auto it = table.find(op);
    if (it == table.end() || !it->is_array()) return false;
    for (const auto& e : *it)
        if (entry_covers(e, caller)) return true;
    return false;
}

}  // namespace

Outcome<void> check_platform_op(const Json& grants, const std::string& op, const Caller& caller) {
    const Json empty = Json::object();
    const Json& ops = grants.is_object() && grants.contains("ops") ? grants["ops"] : empty;
    const Json& denied = grants.is_object() && grants.contains("denied") ? grants["denied"] : empty;
    if (any_entry_covers(ops, op, caller) && !any_entry_covers(denied, op, caller)) return Outcome<void>::ok();
    return Outcome<void>::fail(op + " not allowed: no grant covers window \"" + caller.window + "\" on this page");
}

Outcome<void> check_command(const std::string& command, const Caller& caller) {
    if (caller.own_page && !caller.window.empty()) return Outcome<void>::ok();
    return Outcome<void>::fail("command " + command + " not allowed: the page is not one of the app's own pages");
}

}  // namespace pf::platform::detail
