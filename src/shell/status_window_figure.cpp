// Byte figures fitted to their fields (see status_window_figure.hpp).
#include "shell/status_window_figure.hpp"

#include <array>
#include <string_view>

namespace termello::shell {

namespace {

// Each unit is 1024 times the one before; EB holds every 64-bit figure in four digits.
constexpr std::array<std::string_view, 6> kUnits = {"KB", "MB", "GB", "TB", "PB", "EB"};

}  // namespace

std::string FigureText(std::int64_t bytes, std::size_t width) {
  std::string plain = std::to_string(bytes);
  if (bytes < 0 || plain.size() <= width) return plain;
  auto value = static_cast<std::uint64_t>(bytes);
  for (const std::string_view unit : kUnits) {
    value /= 1024;
    std::string text = std::to_string(value);
    text += ' ';
    text += unit;
    if (text.size() <= width) return text;
  }
  return plain;  // a field too narrow for any unit
}

}  // namespace termello::shell
