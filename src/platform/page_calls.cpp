/*
 * Turns the JSON text of a page's call into a value and carries the call out. Reading refuses text
 * by size, then by nesting, and only then parses it, through a reader that builds the tree itself
 * and stops at a repeated member name. Handling checks the message's shape, then sends a command
 * through the caller check to the host's dispatcher, or an operation through the grants to run_op.
 * Failures found on the way are told to the page through the shared reply, and each branch that
 * rejects stops there, so one call is not answered twice.
 */
#include "platform/page_calls.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

namespace pf::platform::detail {
namespace {

// Null stands for both a missing member and one of another type. The pointer leads into args, so
// it is good only while args lives unchanged.
const std::string* string_member(const Json& args, const char* name) {
    auto it = args.find(name);
    if (it == args.end() || !it->is_string()) return nullptr;
    return &it->get_ref<const std::string&>();
}

// Must name the same operations as the branches of run_op: one missing here is answered as unknown
// unless the grants name it.
bool implemented(const std::string& op) {
    for (const char* known : {kOpEventListen, kOpEventUnlisten, kOpEventEmit, kOpEventEmitTo,
                              kOpNotificationIsPermissionGranted, kOpNotificationRequestPermission,
                              kOpNotificationNotify, kOpWindowStartDragging, kOpWindowInternalToggleMaximize,
                              kOpWindowToggleMaximize})
        if (op == known) return true;
    return false;
}

// A call with nothing to give back answers null, or its failure.
void answer_done(Reply& reply, const Outcome<void>& done) {
    if (done.is_ok()) reply.resolve(nullptr);
    else reply.reject(done.error());
}

// Each level is tested before it is indexed, since operator[] on a const Json requires the member
// to exist. Only "ops" counts; a name found just under "denied" does not.
bool named_in_grants(const Json& grants, const std::string& op) {
    return grants.is_object() && grants.contains("ops") && grants["ops"].is_object() && grants["ops"].contains(op);
}

void run_op(PageHost& host, const Caller& caller, const std::string& op, const Json& args,
            const ReplyPtr& reply) {
    // Rejects the call itself when the name is missing or invalid, so callers seeing null must do
    // nothing more with the reply.
    auto event_name = [&](const char* member) -> const std::string* {
        const std::string* name = string_member(args, member);
        if (!name || !valid_event_name(*name)) {
            reply->reject(op + ": the event name must be a non-empty text of letters, digits, '-', '/', ':' or '_'");
            return nullptr;
        }
        return name;
    };
    auto payload = [&] { return args.contains("payload") ? args["payload"] : Json(nullptr); };

    // Nothing is recorded about the listener here; a valid name is all it takes for the page to
    // get its null.
    if (op == kOpEventListen || op == kOpEventUnlisten) {
        if (event_name("event")) reply->resolve(nullptr);
    } else if (op == kOpEventEmit) {
        if (const auto* name = event_name("event")) {
            host.deliver_event(std::nullopt, *name, payload(), caller.window);
            reply->resolve(nullptr);
        }
    } else if (op == kOpEventEmitTo) {
        // Checked ahead of the event name, so a call with both wrong hears about the target.
        const std::string* target = string_member(args, "target");
        if (!target || target->empty()) {
            reply->reject(op + ": the target must be a window label");
            return;
        }
        if (const auto* name = event_name("event")) {
            host.deliver_event(*target, *name, payload(), caller.window);
            reply->resolve(nullptr);
        }
    } else if (op == kOpNotificationIsPermissionGranted) {
        reply->resolve(true);
    } else if (op == kOpNotificationRequestPermission) {
        reply->resolve("granted");
    } else if (op == kOpNotificationNotify) {
        const std::string* title = string_member(args, "title");
        if (!title) {
            reply->reject(op + ": the title must be a text");
            return;
        }
        // The body is optional: missing or not a text, it is shown as empty, whereas a missing
        // title rejects the call.
        const std::string* body = string_member(args, "body");
        answer_done(*reply, host.show_notification(*title, body ? *body : std::string()));
    } else if (op == kOpWindowStartDragging) {
        // Stays empty unless both coordinates are numbers, which leaves the host to use the
        // pointer's position. Fractions are cut towards zero: 12.9 becomes 12.
        std::optional<std::pair<int, int>> from;
        auto x = args.find("x"), y = args.find("y");
        if (x != args.end() && y != args.end() && x->is_number() && y->is_number())
            from = std::make_pair(static_cast<int>(x->get<double>()), static_cast<int>(y->get<double>()));
        answer_done(*reply, host.start_dragging(caller.window, from));
    } else if (op == kOpWindowInternalToggleMaximize || op == kOpWindowToggleMaximize) {
        answer_done(*reply, host.toggle_maximize(caller.window));
    } else {
        // Reached by an operation that the grants name and allow but that has no branch above.
        reply->reject(op + " is not supported");
    }
}

// Deepest nesting of objects and arrays in JSON text, counted outside strings.
int nesting_depth(std::string_view text) {
    // Counts without checking the syntax, which is left to the parser. For example {"a":[1,"]"]}
    // gives 2, as the bracket inside the string is passed over.
    int depth = 0, deepest = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

// Builds the message's value in one pass. Members are appended in the order
// written: the ordered object's own insert looks each name up first, which
// made a message of many members take quadratic time. A page's own values
// never name a member twice; text that does is refused rather than read with
// the last one silently winning (the update choices' reader, for one,
// refuses it).
struct MessageReader {
    Json root;
    // Tells a repeated name from a syntax error, as both make the parse return false.
    bool named_twice = false;

    bool null() {
        put(Json(nullptr));
        return true;
    }
    bool boolean(bool v) {
        put(Json(v));
        return true;
    }
    bool number_integer(Json::number_integer_t v) {
        put(Json(v));
        return true;
    }
    // The parser reports integers without a minus sign here and negative ones to number_integer,
    // so both are needed.
    bool number_unsigned(Json::number_unsigned_t v) {
        put(Json(v));
        return true;
    }
    // A number beyond the double's range is no value: the message is not read.
    bool number_float(Json::number_float_t v, const Json::string_t&) {
        if (!std::isfinite(v)) return false;
        put(Json(v));
        return true;
    }
    bool string(Json::string_t& v) {
        put(Json(std::move(v)));
        return true;
    }
    // JSON text has no binary values; the parser's handler interface still demands the method.
    bool binary(Json::binary_t& v) {
        put(Json::binary(std::move(v)));
        return true;
    }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool key(Json::string_t& name) {
        // Each open object has its own set, so {"a":{"a":1}} passes while {"a":1,"a":2} stops at
        // the second "a". The set keeps a copy, which leaves the name free to be moved below.
        if (!open_.back().names.insert(name).second) {
            named_twice = true;
            return false;
        }
        key_ = std::move(name);
        return true;
    }
    bool end_object() {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_array() {
        open_.pop_back();
        return true;
    }
    // Returning false makes the parse report failure through its result.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    struct Open {
        Json* value;
        std::unordered_set<std::string> names;  // objects only
    };

    // Only the innermost open container grows, so pointers to the outer ones
    // stay valid.
    Json* put(Json&& v) {
        // With no container open, this is the message's outermost value.
        if (open_.empty()) {
            root = std::move(v);
            return &root;
        }
        Json& into = *open_.back().value;
        if (into.is_array()) {
            auto& items = into.get_ref<Json::array_t&>();
            items.push_back(std::move(v));
            return &items.back();
        }
        auto& members = into.get_ref<Json::object_t&>();
        // Uses up key_ as the member is added, before the keys of an object opened as its value
        // can overwrite it.
        members.emplace_back(std::move(key_), std::move(v));
        return &members.back().second;
    }
    bool open(Json&& container) {
        // The container is placed in its parent while still empty and filled there through the
        // pointer, so closing it only needs a pop.
        Json* at = put(std::move(container));
        open_.push_back({at, {}});
        return true;
    }

    std::vector<Open> open_;
    std::string key_;
};

}  // namespace

std::string page_message_too_large() {
    return "the call from the page is too large (over " + std::to_string(kMaxPageMessageBytes >> 20) + " MiB)";
}

// Has three outcomes: a value, a fault to show, or neither for text that is not JSON. In the last
// case the null value is later answered as a malformed call.
PageMessage read_page_message(std::string_view text) {
    PageMessage out;
    if (text.size() > kMaxPageMessageBytes) {
        out.fault = page_message_too_large();
        return out;
    }
    // Exactly 128 levels pass and 129 are refused.
    if (nesting_depth(text) > kMaxPageMessageDepth) {
        out.fault = "the call from the page is nested too deeply (over " + std::to_string(kMaxPageMessageDepth) +
                    " levels)";
        return out;
    }
    MessageReader reader;
    if (!Json::sax_parse(text, &reader)) {
        if (reader.named_twice) out.fault = "the call from the page names a member twice";
        return out;
    }
    out.value = std::move(reader.root);
    return out;
}

// False means the name was not taken. A handler that throws counts as having taken it, so the
// caller does not add a "not found" to the rejection made here.
bool run_command_handler(const CommandHandler& handler, const CommandCall& call, const ReplyPtr& reply) {
    if (!handler) return false;
    try {
        return handler(call, reply);
    } catch (const std::exception& e) {
        reply->reject("command " + call.name + " failed: " + e.what());
        return true;
    }
}

bool valid_event_name(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name) {
        // Plain ASCII ranges keep the result independent of the locale: "tray/open-1" passes,
        // while "a b" and any accented letter fail.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '/' || c == ':' || c == '_';
        if (!ok) return false;
    }
    return true;
}

void handle_page_message(PageHost& host, const Caller& caller, const Json& message, ReplyPtr reply) {
    if (!message.is_object() || !message.contains("k") || !message["k"].is_string() ||
        !message.contains("n") || !message["n"].is_string()) {
        reply->reject("malformed call from the page");
        return;
    }
    const std::string& kind = message["k"].get_ref<const std::string&>();
    const std::string& name = message["n"].get_ref<const std::string&>();
    // A missing or null "a" means no arguments and becomes an empty object, which keeps the
    // promise that CommandCall::args is an object.
    Json args = message.contains("a") ? message["a"] : Json::object();
    if (args.is_null()) args = Json::object();
    if (!args.is_object()) {
        reply->reject(name + ": the arguments must be one object of named values");
        return;
    }
    if (kind == "invoke") {
        if (const auto allowed = check_command(name, caller); !allowed.is_ok()) {
            reply->reject(allowed.error());
            return;
        }
        // Lives only until dispatch_command returns; a handler that answers later must copy what
        // it needs from it.
        CommandCall call{name, std::move(args), caller.window};
        if (!host.dispatch_command(call, reply)) reply->reject("command " + name + " not found");
    } else if (kind == "op") {
        // Comes before the grants check so that a name nobody knows is called unknown instead of
        // not allowed.
        if (!implemented(name) && !named_in_grants(host.grants(), name)) {
            reply->reject("unknown operation " + name);
            return;
        }
        if (const auto allowed = check_platform_op(host.grants(), name, caller); !allowed.is_ok()) {
            reply->reject(allowed.error());
            return;
        }
        run_op(host, caller, name, args, reply);
    } else {
        reply->reject("malformed call from the page");
    }
}

}  // namespace pf::platform::detail
