// Golden screens: every cell of a text page (character and attribute) kept as a readable file
// under tests/analyses/golden/, and compared with what the code draws now.
//
// The file holds a comment head, a column ruler, and per screen row three lines: the row's text
// as UTF-8, then the high and the low hex digit of each cell's attribute, aligned under the
// characters, so that a cell's colour can be read off by eye (a "1" over an "F" is white on blue;
// a high digit of 8 or more is blinking):
//
//   27 tx|.   1 Deutsch  2 Mathe    3 Chemie ...|
//   27 hi|0333333333333333333333333333333333 ...|
//   27 lo|7FFFCCCCCCCCCFFEEEEEEEFFFFDDDDDDDD ...|
//
// Printouts are kept as their bytes. TERMELLO_UPDATE_GOLDEN=1 writes the files instead of
// comparing, for a change that was checked by eye; on a mismatch the differing lines are shown
// (a printout's as text) with the column of the first difference.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "support/headless_terminal.hpp"

namespace termello::testing {

struct GoldenCell {
  char ch = ' ';
  std::uint8_t attr = 0;
};

// The cell at (column, row), both 1-based.
using CellAt = std::function<GoldenCell(int column, int row)>;

inline std::string GoldenScreenText(const std::string& what, int rows, int columns, const CellAt& at) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out = "# " + what + "\n";
  out += "# per row: text, attribute high digit (background, 8+ blinking), low digit (foreground)\n";
  std::string tens = "     ", ones = "     ";
  for (int c = 1; c <= columns; ++c) {
    tens += c % 10 == 0 ? static_cast<char>('0' + (c / 10) % 10) : ' ';
    ones += static_cast<char>('0' + c % 10);
  }
  out += tens + "\n" + ones + "\n";
  for (int r = 1; r <= rows; ++r) {
    std::string text, hi, lo;
    for (int c = 1; c <= columns; ++c) {
      const GoldenCell cell = at(c, r);
      text += cell.ch;
      hi += kHex[cell.attr >> 4];
      lo += kHex[cell.attr & 0x0F];
    }
    const std::string label = (r < 10 ? "0" : "") + std::to_string(r) + " ";
    out += label + "tx|" + platform::ScreenTextToUtf8(text) + "|\n";
    out += label + "hi|" + hi + "|\n";
    out += label + "lo|" + lo + "|\n";
  }
  return out;
}

namespace golden_detail {

inline std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> lines;
  std::istringstream in(s);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of a printout (CP437, CR LF) as UTF-8, a form feed or escape shown as its glyph.
inline std::string PrintedAsText(const std::string& bytes) {
  std::string out;
  for (std::string line : Lines(bytes)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out += platform::ScreenTextToUtf8(line) + "\n";
  }
  return out;
}

// Column of the first differing character of two lines, counted in UTF-8 characters after "|".
inline int FirstDifference(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  int column = 0;
  const auto bar_a = a.find('|'), bar_b = b.find('|');
  if (bar_a != std::string::npos && bar_a == bar_b) i = j = bar_a + 1;
  while (i < a.size() && j < b.size()) {
    const char32_t ca = platform::DecodeUtf8(a, i), cb = platform::DecodeUtf8(b, j);
    ++column;
    if (ca != cb) return column;
  }
  return column + 1;
}

}  // namespace golden_detail

// The differing lines of two golden texts, at most `limit` of them, with the column of the first
// difference in each; empty when they are the same.
inline std::string GoldenDiff(const std::string& want, const std::string& got, int limit = 12) {
  const std::vector<std::string> w = golden_detail::Lines(want), g = golden_detail::Lines(got);
  std::string out;
  int shown = 0, differing = 0;
  for (std::size_t n = 0; n < std::max(w.size(), g.size()); ++n) {
    const std::string a = n < w.size() ? w[n] : "<no line>";
    const std::string b = n < g.size() ? g[n] : "<no line>";
    if (a == b) continue;
    ++differing;
    if (shown++ >= limit) continue;
    out += "line " + std::to_string(n + 1) + ", column " + std::to_string(golden_detail::FirstDifference(a, b)) +
           ":\n  want " + a + "\n  got  " + b + "\n";
  }
  if (differing > limit) out += "... and " + std::to_string(differing - limit) + " more differing lines\n";
  return out;
}

inline std::string GoldenPath(const std::string& name) {
  return std::string(TERMELLO_ANALYSES_GOLDEN_DIR) + "/" + name;
}

inline bool UpdatingGoldenFiles() {
  const char* u = std::getenv("TERMELLO_UPDATE_GOLDEN");
  return u != nullptr && std::string(u) == "1";
}

inline std::string ReadGoldenFile(const std::string& name) {
  std::ifstream in(GoldenPath(name), std::ios::binary);
  if (!in.good()) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Compares `actual` with golden/NAME (or writes it when updating); a mismatch is shown as the
// lines of both, each made readable by `shown`.
inline void ExpectGoldenFile(const std::string& actual, const std::string& name,
                             const std::function<std::string(const std::string&)>& shown) {
  if (UpdatingGoldenFiles()) {
    std::ofstream(GoldenPath(name), std::ios::binary) << actual;
    return;
  }
  const std::string want = ReadGoldenFile(name);
  ASSERT_FALSE(want.empty()) << "missing golden file " << name << " (TERMELLO_UPDATE_GOLDEN=1 writes it)";
  EXPECT_TRUE(want == actual) << name << " differs from what is made now:\n" << GoldenDiff(shown(want), shown(actual));
}

// A golden text in UTF-8: a screen with its attributes, an exported calendar.
inline void ExpectGoldenText(const std::string& actual, const std::string& name) {
  ExpectGoldenFile(actual, name, [](const std::string& s) { return s; });
}

// Printer bytes; on a mismatch the printout's lines are compared as CP437 text shown in UTF-8.
inline void ExpectGoldenBytes(const std::string& actual, const std::string& name) {
  ExpectGoldenFile(actual, name, golden_detail::PrintedAsText);
}

}  // namespace termello::testing
