/*
 * Receives the page's commands and answers them through their replies. invoke_handler asks
 * runs_as_task whether a name is known, then runs task_body in a spawned task or at_once_body on
 * the calling thread. Both compare names one by one, read the arguments that branch needs and
 * return an Outcome, which answer turns into a resolve or a reject. A new command needs an entry
 * in kCommands, one in kTasks if it may wait, and a branch in the matching body. The pending
 * connection is shared state, reached here only through its lock.
 */
#include "shell/dispatcher.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "base/drop_signal.h"
#include "base/guarded.h"
#include "base/open_external.h"
#include "base/runtime.h"
#include "shell/selftest.h"
#include "shell/update_commands.h"
#include "shell/windows.h"
#include "updates/prefs.h"
#include "vault/commands.h"
#include "vault/pending_connect.h"

namespace pf::shell {
namespace {

constexpr const char* kNoConnectionBeingMade = "failed: no connection is being made";

// Words for the type a caller sent, made to fit "found ..., expected ...". Types outside plain
// JSON, such as the library's binary values, fall to "a value".
std::string kind_of(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "a value";
    }
}

// Goes through invalid_argument_text, so a missing key and a wrong type begin with the same words
// and differ only after the colon.
std::string missing_key(const std::string& command, const std::string& key) {
    return invalid_argument_text(command, key, "command " + command + " misses required key " + key);
}

// Answers are the platform's JSON, whose objects keep their members in the
// order written (the update status has a fixed member order).
using Answer = platform::Json;

void answer(platform::Reply& reply, const Outcome<Answer>& out) {
    if (out.is_ok()) reply.resolve(out.value());
    else reply.reject(out.error());
}

Outcome<Answer> ok(Answer v) { return Outcome<Answer>::ok(std::move(v)); }
Outcome<Answer> fail(std::string text) { return Outcome<Answer>::fail(std::move(text)); }

// The bodies elsewhere answer in their own JSON type.
template <class J>
Outcome<Answer> lift(const Outcome<J>& out) {
    // Building an Answer from another JSON type copies the whole value. A body that used plain
    // nlohmann::json has its members sorted by name already; the conversion keeps that order and
    // cannot bring back the written one.
    return out.is_ok() ? ok(Answer(out.value())) : fail(out.error());
}

// A body with nothing to give back answers null, or its failure.
Outcome<Answer> null_or(const Outcome<void>& done) { return done.is_ok() ? ok(nullptr) : fail(done.error()); }

// The page that asked may go away before a long task ends (reload,
// navigation): the sign-in and the add-store wait then end early.
DropSignalPtr drop_signal_for(platform::Reply& reply) {
    // The signal is shared between the reply's callback and the running body, so whichever ends
    // last frees it, and a late abandon still fires on a live object.
    auto dropped = std::make_shared<DropSignal>();
    reply.on_abandon([dropped] { dropped->fire(); });
    return dropped;
}

using Body = std::function<Outcome<Answer>(Shell&, const std::string&, const Json&, platform::Reply&)>;

// Task bodies: arguments are read inside the task.
Outcome<Answer> task_body(Shell& shell, const std::string& name, const Json& args, platform::Reply& reply) {
    // Arguments are read in the order store, tool, args, and the first bad one ends the call, so
    // the page hears of one mistake at a time. A missing store is no mistake: it goes on as
    // nullopt.
    if (name == "orvane_call") {
        auto store = read_optional_string(name, args, "store");
        if (!store.is_ok()) return fail(store.error());
        auto tool = read_string(name, args, "tool");
        if (!tool.is_ok()) return fail(tool.error());
        auto call_args = read_optional_json(name, args, "args");
        if (!call_args.is_ok()) return fail(call_args.error());
        return lift(vault::orvane_call(store.value(), tool.value(), call_args.value()));
    }
    if (name == "orvane_add_store") {
        auto store = read_optional_string(name, args, "store");
        if (!store.is_ok()) return fail(store.error());
        // The abandon callback is registered only once the arguments are good, just before the
        // wait it can cut short.
        return lift(vault::orvane_add_store(store.value(), drop_signal_for(reply)));
    }
    if (name == "orvane_profile") {
        auto store = read_string(name, args, "store");
        if (!store.is_ok()) return fail(store.error());
        auto visitor = read_string(name, args, "visitor");
        if (!visitor.is_ok()) return fail(visitor.error());
        return lift(vault::orvane_profile(store.value(), visitor.value()));
    }
    if (name == "orvane_connect") return lift(vault::orvane_connect(drop_signal_for(reply)));
    if (name == "orvane_recheck") return lift(vault::orvane_recheck());
    if (name == "orvane_disconnect") return lift(vault::orvane_disconnect());
    if (name == "orvane_status") return lift(vault::orvane_status());
    if (name == "check_update") return ok(check_update_command(shell));
    if (name == "download_update") return ok(download_update_command(shell));
    if (name == "restart_app") return lift(restart_app_command(shell));
    // Reached when a name stands in kTasks without a branch above. invoke_handler has turned away
    // names outside kCommands before this.
    return fail("unknown task " + name);
}

// At-once bodies, on the event-loop thread.
Outcome<Answer> at_once_body(Shell& shell, const std::string& name, const Json& args) {
    // These bodies hold up the event loop while they run, so work that waits on the network or a
    // lock held for long belongs in task_body.
    if (name == "orvane_connect_reopen") return lift(orvane_connect_reopen());
    if (name == "orvane_connect_cancel") return ok(orvane_connect_cancel());
    if (name == "orvane_open_link") {
        auto url = read_string(name, args, "url");
        if (!url.is_ok()) return fail(url.error());
        return lift(vault::orvane_open_link(url.value()));
    }
    if (name == "orvane_add_cancel") return lift(vault::orvane_add_cancel());
    if (name == "open_url") {
        auto url = read_string(name, args, "url");
        if (!url.is_ok()) return fail(url.error());
        return null_or(open_url(url.value()));
    }
    if (name == "open_main") {
        // Without an application there is no window to show, and the page still gets null, not a
        // failure.
        if (shell.app) show_main_window(*shell.app);
        return ok(nullptr);
    }
    if (name == "update_status") return ok(update_status_command(shell));
    if (name == "update_prefs") return ok(update_prefs(shell));
    // Gets the whole argument object, because set_update_prefs finds and checks its "prefs" key
    // itself.
    if (name == "set_update_prefs") return lift(set_update_prefs(shell, args));
    if (name == "selftest_wanted") return ok(selftest_wanted());
    if (name == "selftest_shop") return ok(selftest_shop());
    if (name == "selftest_full") return ok(selftest_full());
    if (name == "selftest_note") {
        auto text = read_string(name, args, "text");
        if (!text.is_ok()) return fail(text.error());
        selftest_note(text.value());
        return ok(nullptr);
    }
    // The counterpart of "unknown task": a name in kCommands but in neither kTasks nor the
    // branches above ends here.
    return fail("unknown command " + name);
}

}  // namespace

std::optional<bool> runs_as_task(std::string_view name) {
    static constexpr std::array<std::string_view, 10> kTasks = {
        "orvane_call", "orvane_add_store", "orvane_profile", "orvane_connect", "orvane_recheck",
        "orvane_disconnect", "orvane_status", "check_update", "download_update", "restart_app",
    };
    // The full table is searched first, so a name listed only in kTasks would still count as
    // unknown.
    if (std::find(kCommands.begin(), kCommands.end(), name) == kCommands.end()) return std::nullopt;
    return std::find(kTasks.begin(), kTasks.end(), name) != kTasks.end();
}

std::string invalid_argument_text(const std::string& command, const std::string& key,
                                  const std::string& message) {
    return "invalid args `" + key + "` for command `" + command + "`: " + message;
}

Outcome<std::string> read_string(const std::string& command, const Json& args, const std::string& key) {
    auto it = args.is_object() ? args.find(key) : args.end();
    // Arguments that are no object at all, null included, are reported as a missing key, not as a
    // wrong type.
    if (!args.is_object() || it == args.end()) return Outcome<std::string>::fail(missing_key(command, key));
    // A null is a wrong type here, unlike in the optional readers. Sending 5 for url gives "found
    // a number, expected a string".
    if (!it->is_string())
        return Outcome<std::string>::fail(
            invalid_argument_text(command, key, "found " + kind_of(*it) + ", expected a string"));
    return Outcome<std::string>::ok(it->get<std::string>());
}

Outcome<std::optional<std::string>> read_optional_string(const std::string& command, const Json& args,
                                                         const std::string& key) {
    using R = Outcome<std::optional<std::string>>;
    auto it = args.is_object() ? args.find(key) : args.end();
    // An absent key, an explicit null and arguments that are no object all mean "not given".
    if (!args.is_object() || it == args.end() || it->is_null()) return R::ok(std::nullopt);
    if (!it->is_string())
        return R::fail(invalid_argument_text(command, key,
                                             "found " + kind_of(*it) + ", expected a string or null"));
    return R::ok(it->get<std::string>());
}

// Cannot fail, since every JSON value is accepted; the command name is therefore unused, and the
// Outcome only keeps the readers alike. The value is handed on unchecked, so its shape is the
// body's concern.
Outcome<std::optional<Json>> read_optional_json(const std::string&, const Json& args, const std::string& key) {
    using R = Outcome<std::optional<Json>>;
    auto it = args.is_object() ? args.find(key) : args.end();
    if (!args.is_object() || it == args.end() || it->is_null()) return R::ok(std::nullopt);
    return R::ok(*it);
}

bool invoke_handler(Shell& shell, const platform::CommandCall& call, platform::ReplyPtr reply) {
    auto task = runs_as_task(call.name);
    if (!task) return false;
    if (*task) {
        // Each call gets a task of its own: a sign-in waiting for the browser
        // never holds up another command.
        Shell* s = &shell;
        // The task may start after this function has returned, so it takes copies of the name and
        // arguments and takes over the reply. The Shell is held by bare pointer and must outlive
        // the tasks spawned here.
        runtime::spawn([s, name = call.name, args = call.args, reply = std::move(reply)] {
            // A placeholder: the body's outcome or the caught exception's text replaces it before
            // answer runs.
            Outcome<Answer> out = fail("the command failed inside");
            try {
                out = task_body(*s, name, args, *reply);
            } catch (const std::exception& e) {
                // Caught inside the task, because the try block of the at-once path below does not
                // cover code that runs in a spawned task.
                out = fail(std::string("failed: ") + e.what());
            }
            // restart_app that restarted gives no answer; the process is gone.
            answer(*reply, out);
        });
        return true;
    }
    // The at-once path has the same shape, but the reply is answered before this function returns.
    Outcome<Answer> out = fail("the command failed inside");
    try {
        out = at_once_body(shell, call.name, call.args);
    } catch (const std::exception& e) {
        out = fail(std::string("failed: ") + e.what());
    }
    answer(*reply, out);
    return true;
}

Outcome<Json> orvane_connect_reopen() {
    std::string url;
    {
        // The address is copied out and the lock released at the end of this block, so starting
        // the browser does not keep the sign-in or a cancel waiting for the slot.
        auto slot = vault::pending_connect().lock();
        if (slot.poisoned()) return Outcome<Json>::fail(std::string("failed: ") + kPoisonedLockText);
        if (slot->has_value()) url = (*slot)->url;
    }
    // One test covers both cases: no connection is pending, or one is pending whose address is
    // empty.
    if (url.empty()) return Outcome<Json>::fail(kNoConnectionBeingMade);
    const Outcome<void> opened = open_external(url);
    return opened.is_ok() ? Outcome<Json>::ok(nullptr) : Outcome<Json>::fail(opened.error());
}

// Answers null whether or not something was cancelled, so the page cannot tell the cases apart
// from the answer.
Json orvane_connect_cancel() {
    std::optional<std::function<void()>> cancel;
    {
        auto slot = vault::pending_connect().lock();
        if (slot.poisoned()) return nullptr;
        // The function is taken out of the slot and the slot's copy reset, because a moved-from
        // optional still counts as set. A second cancel then finds nothing to fire. The address
        // stays in the slot.
        if (slot->has_value() && (*slot)->cancel) {
            cancel = std::move((*slot)->cancel);
            (*slot)->cancel.reset();
        }
        // Fired under the lock, as the sign-in expects; it only signals.
        if (cancel && *cancel) (*cancel)();
    }
    return nullptr;
}

Json update_prefs(Shell& shell) {
    // Without update state the page is shown the default preferences, though set_update_prefs
    // refuses to store any in that case.
    if (!shell.updates) return updates::prefs_value(updates::Prefs{});
    return updates::prefs_value(updates::read_prefs(*shell.updates));
}

Outcome<Json> set_update_prefs(Shell& shell, const Json& args) {
    const std::string name = "set_update_prefs";
    auto it = args.is_object() ? args.find("prefs") : args.end();
    if (!args.is_object() || it == args.end()) return Outcome<Json>::fail(missing_key(name, "prefs"));
    // Checked before the update state, so a malformed value is reported as such even where nothing
    // could be stored.
    auto prefs = updates::prefs_from_value(*it);
    if (!prefs.is_ok()) return Outcome<Json>::fail(invalid_argument_text(name, "prefs", prefs.error()));
    if (!shell.updates) return Outcome<Json>::fail("no config folder");
    // Stays nullopt without an application; prefs_path is given that as it is.
    std::optional<std::string> config = shell.app ? shell.app->config_dir() : std::nullopt;
    return updates::store_prefs(*shell.updates, updates::prefs_path(config), prefs.value());
}

}  // namespace pf::shell
