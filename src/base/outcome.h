// A value or a failure text: how every call that can fail in the shell's
// libraries answers, across them and within them, and how every shell command
// body answers. Outcome<void> is a success or a failure with nothing to carry.
// A failure the page decides by (the service connection's) names its fault
// word: fail(word, message) gives the text "word: message". Reading the value
// of a failure is a programming error: builds with assertions (debug builds)
// end there, naming the failure; check is_ok() first.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace pf {

// "word: message": the word never holds a colon, so the reader finds it
// before the first one; the message may hold colons of its own.
inline std::string fault_text(std::string_view word, std::string_view message) {
    std::string text;
    text.reserve(word.size() + 2 + message.size());
    text.append(word).append(": ").append(message);
    return text;
}

namespace detail {
[[noreturn]] inline void outcome_read_as_value(const std::string& error) {
    std::fprintf(stderr, "an Outcome's value was read, but it failed: %s\n", error.c_str());
    std::abort();
}
}  // namespace detail

template <class T>
class Outcome {
public:
    static Outcome ok(T value) { Outcome o; o.value_ = std::move(value); return o; }
    static Outcome fail(std::string text) { Outcome o; o.error_ = std::move(text); return o; }
    static Outcome fail(std::string_view word, std::string_view message) { return fail(fault_text(word, message)); }
    bool is_ok() const { return value_.has_value(); }
    const T& value() const { check(); return *value_; }
    T& value() { check(); return *value_; }
    const std::string& error() const { return error_; }
private:
    void check() const {
#ifndef NDEBUG
        if (!value_) detail::outcome_read_as_value(error_);
#endif
    }
    std::optional<T> value_;
    std::string error_;
};

template <>
class Outcome<void> {
public:
    static Outcome ok() { Outcome o; o.ok_ = true; return o; }
    static Outcome fail(std::string text) { Outcome o; o.error_ = std::move(text); return o; }
    static Outcome fail(std::string_view word, std::string_view message) { return fail(fault_text(word, message)); }
    bool is_ok() const { return ok_; }
    const std::string& error() const { return error_; }
private:
    bool ok_ = false;
    std::string error_;
};

}  // namespace pf
