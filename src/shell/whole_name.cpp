#include "shell/whole_name.hpp"

#include <algorithm>

#include "shell/box_layout.hpp"

namespace termello::shell {

namespace {
// A blank or two on either side keep the name off the frame, as the boxes centre their lines.
constexpr auto kLine = static_cast<std::size_t>(kWidestBoxInside - 4);

std::size_t LastLine(std::string_view text) {
  const std::size_t caret = text.rfind('^');
  return caret == std::string_view::npos ? text.size() : text.size() - caret - 1;
}
std::size_t FirstLine(std::string_view text) { return std::min(text.find('^'), text.size()); }
}  // namespace

std::string WholeNameInLines(std::string_view before, std::string_view name, std::string_view after) {
  if (LastLine(before) + name.size() + FirstLine(after) <= kLine)
    return std::string(before) + std::string(name) + std::string(after);
  std::string out(before.substr(0, before.find_last_not_of(' ') + 1));
  for (std::size_t at = 0; at < name.size(); at += kLine) out += "^" + std::string(name.substr(at, kLine));
  return out + "^" + std::string(after);
}

}  // namespace termello::shell
