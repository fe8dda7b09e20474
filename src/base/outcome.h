// A value or a failure text: how every shell command body answers.
#pragma once
#include <optional>
#include <string>
#include <utility>

namespace pf {

template <class T>
class Outcome {
public:
    static Outcome ok(T value) { Outcome o; o.value_ = std::move(value); return o; }
    static Outcome fail(std::string text) { Outcome o; o.error_ = std::move(text); return o; }
    bool is_ok() const { return value_.has_value(); }
    const T& value() const { return *value_; }
    T& value() { return *value_; }
    const std::string& error() const { return error_; }
private:
    std::optional<T> value_;
    std::string error_;
};

}  // namespace pf
