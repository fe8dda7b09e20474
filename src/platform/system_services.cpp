// The credential store (libsecret) and the system browser (xdg-open).
#include <glib.h>
#include <libsecret/secret.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/gtk/owned.h"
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
constexpr guint kStoreLimitMs = 20000;
// A short look at whether the entry is there but locked; it never prompts.
constexpr guint kLockLookLimitMs = 3000;

constexpr const char* kLocked = "locked";
constexpr const char* kNotAnswering = "not answering";

using Start = std::function<void(GCancellable*, GAsyncReadyCallback, gpointer)>;

// One asynchronous libsecret call on a main context of this thread's own,
// cancelled at the limit (timed_out: the limit passed; a call that ended
// anyway keeps its own result). A cancelled call still ends through its
// callback, so nothing outlives this.
Ref<GAsyncResult> run_bounded(const Start& start, guint limit_ms, bool* timed_out) {
    std::unique_ptr<GMainContext, gtk::FreeWith<g_main_context_unref>> context(g_main_context_new());
    g_main_context_push_thread_default(context.get());
    Ref<GCancellable> cancellable = adopt(g_cancellable_new());
    GAsyncResult* result = nullptr;
    start(
        cancellable.get(),
        [](GObject*, GAsyncResult* r, gpointer out) { *static_cast<GAsyncResult**>(out) = G_ASYNC_RESULT(g_object_ref(r)); },
        &result);
    std::unique_ptr<GSource, gtk::FreeWith<g_source_unref>> timer(g_timeout_source_new(limit_ms));
    g_source_set_callback(
        timer.get(),
        [](gpointer c) -> gboolean {
            g_cancellable_cancel(G_CANCELLABLE(c));
            return G_SOURCE_REMOVE;
        },
        cancellable.get(), nullptr);
    g_source_attach(timer.get(), context.get());
    while (!result) g_main_context_iteration(context.get(), TRUE);
    *timed_out = g_cancellable_is_cancelled(cancellable.get());
    g_source_destroy(timer.get());
    timer.reset();
    cancellable.reset();
    g_main_context_pop_thread_default(context.get());
    return adopt(result);
}

// Whether the store holds the entry behind a lock (looked at without
// unlocking, so without a prompt); none when the store does not say in time.
std::optional<bool> entry_locked(const std::string& service, const std::string& user) {
    bool timed_out = false;
    Ref<GAsyncResult> result = run_bounded(
        [&](GCancellable* c, GAsyncReadyCallback done, gpointer out) {
            secret_password_search(credential_schema(), SECRET_SEARCH_ALL, c, done, out, "service", service.c_str(),
                                   "user", user.c_str(), nullptr);
        },
        kLockLookLimitMs, &timed_out);
    ErrorSlot err;
    gtk::OwnedObjectList found(secret_password_search_finish(result.get(), err.out()));
    result.reset();
    if (err) return std::nullopt;
    bool locked = false;
    for (GList* at = found.get(); at; at = at->next)
        if (SECRET_IS_ITEM(at->data) && secret_item_get_locked(SECRET_ITEM(at->data))) locked = true;
    return locked;
}

// The fault of a call the limit ended: a store that still answers a look
// that needs no unlocking was waiting for its unlock prompt.
std::string fault_after_limit(const std::string& service, const std::string& user) {
    return entry_locked(service, user).has_value() ? kLocked : kNotAnswering;
}

// The fault of a call that ended badly: the limit's, or the store's own text.
std::string fault_of(bool timed_out, const ErrorSlot& err, const char* fallback, const std::string& service,
                     const std::string& user) {
    if (!timed_out) return error_text(err, fallback);
    return fault_after_limit(service, user);
}

class SecretStore final : public CredentialStore {
public:
    Outcome<std::optional<std::string>> read(const std::string& service, const std::string& user) override {
        bool timed_out = false;
        Ref<GAsyncResult> result = run_bounded(
            [&](GCancellable* c, GAsyncReadyCallback done, gpointer out) {
                secret_password_lookup(credential_schema(), c, done, out, "service", service.c_str(), "user",
                                       user.c_str(), nullptr);
            },
            kStoreLimitMs, &timed_out);
        ErrorSlot err;
        std::unique_ptr<gchar, gtk::FreeWith<secret_password_free>> secret(
            secret_password_lookup_finish(result.get(), err.out()));
        result.reset();
        using Read = Outcome<std::optional<std::string>>;
        if (err) return Read::fail(fault_of(timed_out, err, "the credential store failed", service, user));
        // The unlock prompt was dismissed: the entry is there, unread.
        if (!secret && entry_locked(service, user).value_or(false)) return Read::fail(kLocked);
        if (!secret) return Read::ok(std::nullopt);
        return Read::ok(std::string(secret.get()));
    }

    Outcome<void> write(const std::string& service, const std::string& user, const std::string& secret) override {
        bool timed_out = false;
        std::string label = service + " (" + user + ")";
        Ref<GAsyncResult> result = run_bounded(
            [&](GCancellable* c, GAsyncReadyCallback done, gpointer out) {
                secret_password_store(credential_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(),
                                      c, done, out, "service", service.c_str(), "user", user.c_str(), nullptr);
            },
            kStoreLimitMs, &timed_out);
        ErrorSlot err;
        gboolean ok = secret_password_store_finish(result.get(), err.out());
        result.reset();
        if (!ok || err)
            return Outcome<void>::fail(
                fault_of(timed_out, err, "the credential store refused the entry", service, user));
        return Outcome<void>::ok();
    }

    Outcome<void> remove(const std::string& service, const std::string& user) override {
        bool timed_out = false;
        Ref<GAsyncResult> result = run_bounded(
            [&](GCancellable* c, GAsyncReadyCallback done, gpointer out) {
                secret_password_clear(credential_schema(), c, done, out, "service", service.c_str(), "user",
                                      user.c_str(), nullptr);
            },
            kStoreLimitMs, &timed_out);
        ErrorSlot err;
        // FALSE without an error means there was nothing to remove.
        secret_password_clear_finish(result.get(), err.out());
        result.reset();
        if (err) return Outcome<void>::fail(fault_of(timed_out, err, "the credential store failed", service, user));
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
