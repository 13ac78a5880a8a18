// LineBuffer: one decoded scan line, one byte per pixel. Positions outside the line read as 0
// and writes there are ignored, so a window that reaches past a short line draws colour 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace termello::titleviewer {

class LineBuffer {
 public:
  explicit LineBuffer(std::size_t length = 0) : data_(length, 0) {}
  std::size_t Length() const { return data_.size(); }
  std::uint8_t Get(std::int64_t pos) const {
    return pos >= 0 && static_cast<std::uint64_t>(pos) < data_.size() ? data_[static_cast<std::size_t>(pos)] : 0;
  }
  void Set(std::int64_t pos, std::uint8_t value) {
    if (pos >= 0 && static_cast<std::uint64_t>(pos) < data_.size()) data_[static_cast<std::size_t>(pos)] = value;
  }
  std::uint8_t* Data() { return data_.data(); }
  const std::uint8_t* Data() const { return data_.data(); }

 private:
  std::vector<std::uint8_t> data_;
};

}  // namespace termello::titleviewer
