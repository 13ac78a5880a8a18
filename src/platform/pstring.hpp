// Fixed-maximum strings: a length byte and at most N characters, as the program's files store
// them. Longer input is cut, never overflows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace termello::platform {

template <std::size_t N>
class PString {
  static_assert(N >= 1 && N <= 255, "a length byte holds at most 255");

 public:
  PString() = default;
  PString(std::string_view s) { assign(s); }  // NOLINT: cutting assignment is the point
  PString& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  void assign(std::string_view s) {
    len_ = static_cast<std::uint8_t>(std::min(s.size(), N));
    std::copy_n(s.data(), len_, data_);
  }
  static constexpr std::size_t capacity() { return N; }
  std::size_t size() const { return len_; }
  bool empty() const { return len_ == 0; }
  std::string_view view() const { return {data_, len_}; }
  operator std::string_view() const { return view(); }  // NOLINT
  std::string str() const { return std::string(view()); }
  char operator[](std::size_t i) const { return data_[i]; }
  bool operator==(const PString& o) const { return view() == o.view(); }
  bool operator==(std::string_view o) const { return view() == o; }

 private:
  std::uint8_t len_ = 0;
  char data_[N]{};
};

}  // namespace termello::platform
