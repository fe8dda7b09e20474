// Owners for what GLib and GObject hand out: a reference or an allocation
// held by one of these is released once, when the owner goes, on every path
// out. adopt() takes a reference the caller already holds (a constructor's or
// a "transfer full" result); share() adds one of its own, sinking a floating
// one (a fresh GtkWidget or other GInitiallyUnowned) so the owner holds it
// outright and the object's later parent cannot take it away.
#pragma once
#include <glib-object.h>

#include <memory>

namespace pf::platform::gtk {

// Calls `Free` on a non-null pointer.
template <auto Free>
struct FreeWith {
    template <class T>
    void operator()(T* p) const {
        Free(p);
    }
};

template <class T>
using Ref = std::unique_ptr<T, FreeWith<g_object_unref>>;
using OwnedVariant = std::unique_ptr<GVariant, FreeWith<g_variant_unref>>;
using OwnedBytes = std::unique_ptr<GBytes, FreeWith<g_bytes_unref>>;
using OwnedError = std::unique_ptr<GError, FreeWith<g_error_free>>;
using OwnedText = std::unique_ptr<char, FreeWith<g_free>>;

// A list that owns a reference to each of its GObjects.
inline void free_object_list(GList* list) { g_list_free_full(list, g_object_unref); }
using OwnedObjectList = std::unique_ptr<GList, FreeWith<free_object_list>>;

template <class T>
Ref<T> adopt(T* p) {
    return Ref<T>(p);
}

// For an object that was never floating this is g_object_ref.
template <class T>
Ref<T> share(T* p) {
    return Ref<T>(p ? static_cast<T*>(g_object_ref_sink(p)) : nullptr);
}

// A GError** out-parameter whose error, if the call set one, is freed with it.
class ErrorSlot {
public:
    ErrorSlot() = default;
    ErrorSlot(const ErrorSlot&) = delete;
    ErrorSlot& operator=(const ErrorSlot&) = delete;
    ~ErrorSlot() {
        if (error_) g_error_free(error_);
    }
    GError** out() { return &error_; }
    const GError* get() const { return error_; }
    explicit operator bool() const { return error_ != nullptr; }
    bool matches(GQuark domain, int code) const { return error_ && g_error_matches(error_, domain, code); }

private:
    GError* error_ = nullptr;
};

}  // namespace pf::platform::gtk
