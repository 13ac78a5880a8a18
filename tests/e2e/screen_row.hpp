// One row of the tmux screen with the colours of its cells, read from the capture with escape
// sequences: for the tests that compare the colours of calendar days.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "tmux_session.hpp"

namespace termello::e2e {

// The colours of a cell as the SGR sequences since the last reset leave them: the last
// foreground, background and other attributes each.
class Sgr {
 public:
  void Apply(const std::string& params) {
    std::stringstream in(params.empty() ? std::string("0") : params);
    for (std::string p; std::getline(in, p, ';');) {
      const int n = p.empty() ? 0 : std::stoi(p);
      if (n == 0) fg_ = bg_ = other_ = "";
      else if ((n >= 30 && n <= 39) || (n >= 90 && n <= 97)) fg_ = p;
      else if ((n >= 40 && n <= 49) || (n >= 100 && n <= 107)) bg_ = p;
      else other_ += p + ",";
    }
  }
  std::string Style() const { return fg_ + "/" + bg_ + "/" + other_; }

 private:
  std::string fg_, bg_, other_;
};

// The style of each column (1-based) of one captured row; `text` gets its characters, every
// character that is not ASCII as '?'.
inline std::vector<std::string> Styles(const std::string& row, std::string* text) {
  std::vector<std::string> styles(1);
  Sgr sgr;
  text->assign(" ");
  for (std::size_t i = 0; i < row.size();) {
    if (row[i] == '\x1b' && i + 1 < row.size() && row[i + 1] == '[') {
      const std::size_t end = row.find('m', i);
      if (end == std::string::npos) break;
      sgr.Apply(row.substr(i + 2, end - i - 2));
      i = end + 1;
      continue;
    }
    const std::size_t start = i++;
    while (i < row.size() && (static_cast<unsigned char>(row[i]) & 0xC0) == 0x80) ++i;
    styles.push_back(sgr.Style());
    text->push_back(i - start == 1 ? row[start] : '?');
  }
  return styles;
}

// Row y (1-based) of the screen: its text and the style of each column.
struct ScreenRow {
  std::string text;
  std::vector<std::string> styles;
};

inline ScreenRow RowOf(TmuxSession& s, int y) {
  std::vector<std::string> rows;
  std::stringstream in(s.ScreenWithAttributes());
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  ScreenRow r;
  if (static_cast<int>(rows.size()) >= y) r.styles = Styles(rows[static_cast<std::size_t>(y - 1)], &r.text);
  return r;
}

}  // namespace termello::e2e
