// What a reader gives: the value a file holds, or why the file holds none ("line 4 is neither
// ..."), never both.
#pragma once

#include <optional>
#include <string>
#include <utility>

template <typename T>
class ReadResult {
 public:
  ReadResult(T value) : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
  static ReadResult Failure(const std::string& why) {
    ReadResult r;
    r.why_ = why;
    return r;
  }

  explicit operator bool() const { return value_.has_value(); }
  // The value; only when there is one.
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // Why there is no value; "" when there is one.
  const std::string& Why() const { return why_; }

 private:
  ReadResult() = default;
  std::optional<T> value_;
  std::string why_;
};
