// BoxLayout as the boxes have always computed it, quirks included: the running count of a line
// includes its "^", the width is the longest count minus one (so the last line counts one less),
// and the clamps to the widest (10..70) and narrowest (30..50) box are applied one after the
// other, as are the two vertical clamps.
#include "shell/box_layout.hpp"

#include <algorithm>

namespace termello::shell {

int RoundHalf(int n) {
  // floor(n / 2) also for negative n; the remainder is 0 or 1.
  const int q = (n >= 0) ? n / 2 : -((-n + 1) / 2);
  const int r = n - 2 * q;
  if (r == 0) return q;
  return (q % 2 == 0) ? q : q + 1;  // exactly a half: to the even neighbour
}

BoxRect BoxLayout(std::string_view text, int screenLines) {
  BoxRect b;
  int running = 0, longest = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    ++running;
    if (text[i] == '^' || i + 1 == text.size()) {
      ++b.lines;
      longest = std::max(longest, running);
      running = 0;
    }
  }
  b.width = longest - 1;
  const int w = b.width, l = b.lines, r = screenLines;

  b.x1 = RoundHalf(80 - w) - 1;
  b.x2 = RoundHalf(80 - w) + w + 1;
  if (b.x1 <= 10 || b.x2 >= 70) {
    b.x1 = 10;
    b.x2 = 70;
  }
  if (b.x1 >= 30 || b.x2 <= 50) {
    b.x1 = 30;
    b.x2 = 50;
  }

  b.y1 = RoundHalf(r - l) - 1;
  b.y2 = RoundHalf(r - l) + l + 1;
  const int outer = RoundHalf(r - 15);
  if (b.y1 <= outer || b.y2 >= r - outer) {
    b.y1 = outer;
    b.y2 = r - outer;
  }
  const int inner = RoundHalf(r - 2);
  if (b.y1 >= inner || b.y2 <= r - inner) {
    b.y1 = inner;
    b.y2 = r - inner;
  }
  return b;
}

namespace {

std::string FitInside(std::string_view line, int inside) {
  const auto width = static_cast<std::size_t>(std::max(inside, 3));
  if (line.size() <= width) return std::string(line);
  return "..." + std::string(line.substr(line.size() - (width - 3)));
}

}  // namespace

std::vector<BoxLine> BoxTextLines(std::string_view text, const BoxRect& box) {
  std::vector<BoxLine> out;
  int row = RoundHalf(box.y2 - box.y1 - box.lines) + 1;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('^', start);
    const bool hasCaret = end != std::string_view::npos;
    if (!hasCaret) end = text.size();
    const int k = std::min(static_cast<int>(end - start) + (hasCaret ? 1 : 0), box.x2 - box.x1);
    out.push_back({row, RoundHalf(box.x2 - box.x1 - k) + 1,
                   FitInside(text.substr(start, end - start), box.x2 - box.x1 + 1)});
    ++row;
    start = end + 1;
  }
  return out;
}

}  // namespace termello::shell
