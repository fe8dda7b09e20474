// The credential store (libsecret) and the system browser (xdg-open).
#include <glib.h>
#include <libsecret/secret.h>

#include <mutex>

#include "platform/platform.h"

namespace pf::platform {
namespace {

const SecretSchema* credential_schema() {
    static const SecretSchema schema = {
        "io.pennyfold.Credential",
        SECRET_SCHEMA_NONE,
        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"user", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

std::string take_error(GError* error, const char* fallback) {
    std::string text = error && error->message ? error->message : fallback;
    if (error) g_error_free(error);
    return text;
}

class SecretStore final : public CredentialStore {
public:
    std::optional<std::string> read(const std::string& service, const std::string& user,
                                    std::string* error) override {
        GError* err = nullptr;
        gchar* secret = secret_password_lookup_sync(credential_schema(), nullptr, &err, "service",
                                                    service.c_str(), "user", user.c_str(), nullptr);
        if (err) {
            if (error) *error = take_error(err, "the credential store failed");
            else g_error_free(err);
            return std::nullopt;
        }
        if (error) error->clear();
        if (!secret) return std::nullopt;
        std::string value = secret;
        secret_password_free(secret);
        return value;
    }

    bool write(const std::string& service, const std::string& user, const std::string& secret,
               std::string* error) override {
        GError* err = nullptr;
        std::string label = service + " (" + user + ")";
        gboolean ok = secret_password_store_sync(credential_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                 secret.c_str(), nullptr, &err, "service", service.c_str(),
                                                 "user", user.c_str(), nullptr);
        if (!ok || err) {
            std::string text = take_error(err, "the credential store refused the entry");
            if (error) *error = text;
            return false;
        }
        if (error) error->clear();
        return true;
    }

    bool remove(const std::string& service, const std::string& user, std::string* error) override {
        GError* err = nullptr;
        // FALSE without an error means there was nothing to remove.
        secret_password_clear_sync(credential_schema(), nullptr, &err, "service", service.c_str(), "user",
                                   user.c_str(), nullptr);
        if (err) {
            std::string text = take_error(err, "the credential store failed");
            if (error) *error = text;
            return false;
        }
        if (error) error->clear();
        return true;
    }
};

std::mutex g_mutex;
CredentialStore* g_test_store = nullptr;
std::function<std::string(const std::string&)> g_browser_for_tests;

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

void set_browser_opener_for_tests(std::function<std::string(const std::string& url)> opener) {
    std::lock_guard lock(g_mutex);
    g_browser_for_tests = std::move(opener);
}

std::string open_browser(const std::string& url) {
    std::function<std::string(const std::string&)> opener;
    {
        std::lock_guard lock(g_mutex);
        opener = g_browser_for_tests;
    }
    if (opener) return opener(url);
    // The address is one argument of xdg-open: no shell sees it.
    gchar* argv[] = {const_cast<gchar*>("xdg-open"), const_cast<gchar*>(url.c_str()), nullptr};
    GError* err = nullptr;
    if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &err))
        return take_error(err, "the browser could not be started");
    return "";
}

}  // namespace pf::platform
