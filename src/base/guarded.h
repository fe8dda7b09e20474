// A value behind a plain lock that can be poisoned: a holder that fails while
// holding it marks it, and later lockers see the mark (and decide what a
// poisoned lock means for them).
#pragma once
#include <mutex>
#include <utility>

namespace pf {

inline constexpr const char* kPoisonedLockText = "poisoned lock: another task failed inside";

template <class T>
class Guarded {
public:
    Guarded() = default;
    explicit Guarded(T value) : value_(std::move(value)) {}

    class Access {
    public:
        Access(std::mutex& m, T& v, bool& poisoned) : lock_(m), value_(v), poisoned_(poisoned) {}
        bool poisoned() const { return poisoned_; }
        void poison() { poisoned_ = true; }
        T& operator*() { return value_; }
        T* operator->() { return &value_; }
    private:
        std::unique_lock<std::mutex> lock_;
        T& value_;
        bool& poisoned_;
    };

    Access lock() { return Access(mutex_, value_, poisoned_); }

    // Runs fn under the lock; an exception escaping fn poisons the lock.
    template <class F>
    auto with(F&& fn) {
        auto access = lock();
        try {
            return fn(access);
        } catch (...) {
            access.poison();
            throw;
        }
    }

private:
    std::mutex mutex_;
    T value_{};
    bool poisoned_ = false;
};

}  // namespace pf
