// The credential store (libsecret) and the system browser (xdg-open).
#include <glib.h>
#include <libsecret/secret.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/gtk/owned.h"
#include "platform/keychain_words.h"
#include "platform/platform.h"

namespace pf::platform {
namespace {

using gtk::adopt;
using gtk::ErrorSlot;
using gtk::Ref;

const SecretSchema* credential_schema() {
    static const SecretSchema schema = {
        "io.pennyfold.Credential",
        SECRET_SCHEMA_NONE,
        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"user", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

std::string error_text(const ErrorSlot& error, const char* fallback) {
    return error && error.get()->message ? error.get()->message : fallback;
}

// How long one credential-store call may take. A locked keyring asks the
// user to unlock it, and its prompt may never be answered (no prompter on the
// session, or nobody at the screen); past the limit the call is cancelled.
// A call, the cancel's grace and the look at the lock afterwards together
// end well within the vault's keychain wait (22 s).
constexpr guint kStoreLimitMs = 17000;
// A short look at whether the entry is there but locked; it never prompts.
constexpr guint kLockLookLimitMs = 3000;
// A cancelled call normally ends at once; one whose prompt broke never ends
// and is abandoned after this.
constexpr guint kCancelGraceMs = 500;

std::atomic<guint> g_limit_for_tests{0};

guint limit_of(guint limit_ms) {
    const guint test = g_limit_for_tests.load();
    return test ? std::min(test, limit_ms) : limit_ms;
}

using Start = std::function<void(GCancellable*, GAsyncReadyCallback, gpointer)>;

// What a call's callback fills in. Owned by the waiter and by the callback
// together: an abandoned call's callback may still come (or never), so it
// never writes into the waiter's frame.
struct CallSlot {
    Ref<GAsyncResult> result;
};

void call_ended(GObject*, GAsyncResult* r, gpointer data) {
    std::unique_ptr<std::shared_ptr<CallSlot>> slot(static_cast<std::shared_ptr<CallSlot>*>(data));
    (*slot)->result = gtk::share(r);
}

struct Bounded {
    Ref<GAsyncResult> result;  // none when the call was abandoned
    bool limit_passed = false;
};

// One asynchronous libsecret call on a main context of this thread's own,
// cancelled at the limit. A call whose callback does not come within the
// grace after the cancel (a broken prompt: libsecret then never calls back)
// is abandoned: its context is no longer run, so a late answer is never
// dispatched, and what it would touch is its own.
Bounded run_bounded(const Start& start, guint limit_ms) {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    Ref<GCancellable> cancellable = adopt(g_cancellable_new());
    auto slot = std::make_shared<CallSlot>();
    start(cancellable.get(), call_ended, new std::shared_ptr<CallSlot>(slot));
    const gint64 limit_at = g_get_monotonic_time() + gint64(limit_of(limit_ms)) * 1000;
    const gint64 give_up_at = limit_at + gint64(kCancelGraceMs) * 1000;
    bool limit_passed = false;
    while (!slot->result) {
        const gint64 now = g_get_monotonic_time();
        if (!limit_passed && now >= limit_at) {
            limit_passed = true;
            g_cancellable_cancel(cancellable.get());
            continue;
        }
        if (now >= give_up_at) break;
        // Wake at the next deadline even when nothing comes.
        const gint64 until = limit_passed ? give_up_at : limit_at;
        std::unique_ptr<GSource, gtk::FreeWith<g_source_unref>> timer(
            g_timeout_source_new(guint(std::max<gint64>(1, (until - now + 999) / 1000))));
        g_source_set_callback(timer.get(), [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
        g_source_attach(timer.get(), context);
        g_main_context_iteration(context, TRUE);
        g_source_destroy(timer.get());
    }
    g_main_context_pop_thread_default(context);
    Bounded out;
    out.limit_passed = limit_passed;
    out.result = std::move(slot->result);
    // The pending call's tasks keep their own references to the context.
    g_main_context_unref(context);
    return out;
}

StoreError store_error_of(const ErrorSlot& err) {
    if (!err) return StoreError::none;
    const GError* e = err.get();
    if (g_error_matches(e, SECRET_ERROR, SECRET_ERROR_IS_LOCKED)) return StoreError::locked;
    if (e->domain == G_DBUS_ERROR) {
        switch (e->code) {
            case G_DBUS_ERROR_NO_REPLY:
            case G_DBUS_ERROR_SERVICE_UNKNOWN:
            case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
            case G_DBUS_ERROR_DISCONNECTED:
            case G_DBUS_ERROR_TIMEOUT:
            case G_DBUS_ERROR_TIMED_OUT:
            case G_DBUS_ERROR_NO_SERVER:
            case G_DBUS_ERROR_SPAWN_FAILED:
            case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
            case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
            case G_DBUS_ERROR_UNKNOWN_OBJECT:
                return StoreError::gone;
            default:
                break;
        }
    }
    if (g_error_matches(e, G_IO_ERROR, G_IO_ERROR_CLOSED) || g_error_matches(e, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
        g_error_matches(e, G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED))
        return StoreError::gone;
    return StoreError::other;
}

// Whether the store holds the entry behind a lock (looked at without
// unlocking, so without a prompt); none when the store does not say in time.
std::optional<bool> entry_locked(const std::string& service, const std::string& user) {
    Bounded call = run_bounded(
        [&](GCancellable* c, GAsyncReadyCallback done, gpointer out) {
            secret_password_search(credential_schema(), SECRET_SEARCH_ALL, c, done, out, "service", service.c_str(),
                                   "user", user.c_str(), nullptr);
        },
        kLockLookLimitMs);
    if (!call.result) return std::nullopt;
    ErrorSlot err;
    gtk::OwnedObjectList found(secret_password_search_finish(call.result.get(), err.out()));
    if (err) return std::nullopt;
    bool locked = false;
    for (GList* at = found.get(); at; at = at->next)
        if (SECRET_IS_ITEM(at->data) && secret_item_get_locked(SECRET_ITEM(at->data))) locked = true;
    return locked;
}

// Whether the default collection, where a new entry goes, is locked (looked
// at without unlocking); none when the store does not say in time.
std::optional<bool> default_collection_locked() {
    Bounded got = run_bounded(
        [](GCancellable* c, GAsyncReadyCallback done, gpointer out) {
            secret_collection_for_alias(nullptr, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, c, done, out);
        },
        kLockLookLimitMs);
    if (!got.result) return std::nullopt;
    ErrorSlot err;
    Ref<SecretCollection> collection = adopt(secret_collection_for_alias_finish(got.result.get(), err.out()));
    if (err || !collection) return std::nullopt;
    return secret_collection_get_locked(collection.get()) != FALSE;
}

// A store that did not answer may have left the bus, and one that takes its
// place knows nothing of the session libsecret keeps for the old one: the next
// call starts with a new connection to whichever service is there.
std::string not_answering() {
    secret_service_disconnect();
    return kKeychainNotAnswering;
}

// The fault of a call that ended badly, in the words the vault passes on.
std::string fault_of(const Bounded& call, const ErrorSlot& err, const char* fallback,
                     const std::function<std::optional<bool>()>& look) {
    StoreCallEnd end;
    end.limit_passed = call.limit_passed || !call.result;
    end.error = store_error_of(err);
    if (err && err.get()->message) end.message = err.get()->message;
    if (end.error == StoreError::none || (end.limit_passed && end.error == StoreError::other)) end.locked_look = look();
    const std::string words = keychain_words(end, fallback);
    return words == kKeychainNotAnswering ? not_answering() : words;
}

class SecretStore final : public CredentialStore {
public:
    Outcome<std::optional<std::string>> read(const std::string& service, const std::string& user) override {
        using Read = Outcome<std::optional<std::string>>;
        auto look = [&] { return entry_locked(service, user); };
        Bounded call = run_bounded(
            [&](GCancellable* c, GAsyncReadyCallback done, gpointer out) {
                secret_password_lookup(credential_schema(), c, done, out, "service", service.c_str(), "user",
                                       user.c_str(), nullptr);
            },
            kStoreLimitMs);
        ErrorSlot err;
        if (!call.result) return Read::fail(fault_of(call, err, "the credential store failed", look));
        std::unique_ptr<gchar, gtk::FreeWith<secret_password_free>> secret(
            secret_password_lookup_finish(call.result.get(), err.out()));
        if (err) return Read::fail(fault_of(call, err, "the credential store failed", look));
        if (secret) return Read::ok(std::string(secret.get()));
        // Nothing came back: no entry, or one the unlock prompt left locked
        // (dismissed), or a store that went away meanwhile. Only a store that
        // says there is no such entry means there is none.
        const std::optional<bool> locked = look();
        if (locked == false) return Read::ok(std::nullopt);
        return Read::fail(locked ? std::string(kKeychainLocked) : not_answering());
    }

    Outcome<void> write(const std::string& service, const std::string& user, const std::string& secret) override {
        std::string label = service + " (" + user + ")";
        Bounded call = run_bounded(
            [&](GCancellable* c, GAsyncReadyCallback done, gpointer out) {
                secret_password_store(credential_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(),
                                      c, done, out, "service", service.c_str(), "user", user.c_str(), nullptr);
            },
            kStoreLimitMs);
        ErrorSlot err;
        const gboolean ok = call.result && secret_password_store_finish(call.result.get(), err.out());
        if (!ok || err)
            return Outcome<void>::fail(
                fault_of(call, err, "the credential store refused the entry", default_collection_locked));
        return Outcome<void>::ok();
    }

    Outcome<void> remove(const std::string& service, const std::string& user) override {
        Bounded call = run_bounded(
            [&](GCancellable* c, GAsyncReadyCallback done, gpointer out) {
                secret_password_clear(credential_schema(), c, done, out, "service", service.c_str(), "user",
                                      user.c_str(), nullptr);
            },
            kStoreLimitMs);
        ErrorSlot err;
        // FALSE without an error means there was nothing to remove.
        if (call.result) secret_password_clear_finish(call.result.get(), err.out());
        if (err || !call.result)
            return Outcome<void>::fail(fault_of(call, err, "the credential store failed",
                                                [&] { return entry_locked(service, user); }));
        return Outcome<void>::ok();
    }
};

std::mutex g_mutex;
CredentialStore* g_test_store = nullptr;
std::function<Outcome<void>(const std::string&)> g_browser_for_tests;

}  // namespace

CredentialStore& credential_store() {
    static SecretStore system_store;
    std::lock_guard lock(g_mutex);
    return g_test_store ? *g_test_store : system_store;
}

void set_store_limit_for_tests(unsigned limit_ms) { g_limit_for_tests = limit_ms; }

void set_credential_store_for_tests(CredentialStore* store) {
    std::lock_guard lock(g_mutex);
    g_test_store = store;
}

void set_browser_opener_for_tests(std::function<Outcome<void>(const std::string& url)> opener) {
    std::lock_guard lock(g_mutex);
    g_browser_for_tests = std::move(opener);
}

Outcome<void> open_browser(const std::string& url) {
    std::function<Outcome<void>(const std::string&)> opener;
    {
        std::lock_guard lock(g_mutex);
        opener = g_browser_for_tests;
    }
    if (opener) return opener(url);
    // The address is one argument of xdg-open: no shell sees it.
    gchar* argv[] = {const_cast<gchar*>("xdg-open"), const_cast<gchar*>(url.c_str()), nullptr};
    ErrorSlot err;
    if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, err.out()))
        return Outcome<void>::fail(error_text(err, "the browser could not be started"));
    return Outcome<void>::ok();
}

}  // namespace pf::platform
