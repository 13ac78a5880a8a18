// The too-small notice of terminal_notice.hpp.
#include "platform/terminal_notice.hpp"

#include "platform/cp437.hpp"

namespace termello::platform {

// Composes the German notice as CP437 text and breaks it into centred lines. One byte is one
// character there, so LayOutNotice can use string sizes as column widths.
std::string TooSmallNotice(int rowsNeeded, bool escLeaves) {
  std::string s = Cp437("Das Terminal ist zu klein: Termello braucht mindestens 80 x ");
  s += std::to_string(rowsNeeded);
  s += escLeaves ? Cp437(" Zeichen. Bitte das Fenster vergrößern oder mit Esc abbrechen.").str()
                 : Cp437(" Zeichen. Bitte das Fenster vergrößern.").str();
  return s;
}

std::vector<NoticeLine> LayOutNotice(std::string_view text, int rows, int columns) {
  std::vector<std::string> lines;
  if (rows <= 0 || columns <= 0) return {};
  std::string line;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ') ++end;
    std::string_view word = text.substr(i, end - i);
    i = end;
    if (word.empty()) break;
    // The 1 is the joining blank: at 10 columns, 4 characters and a word of 5 just fit.
    if (!line.empty() && line.size() + 1 + word.size() <= static_cast<std::size_t>(columns)) {
      line += ' ';
      line += word;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line.clear();
    // At 10 columns a word of 25 gives two full lines, and its last 5 characters start the next
    // line.
    while (word.size() > static_cast<std::size_t>(columns)) {
      lines.emplace_back(word.substr(0, columns));
      word.remove_prefix(columns);
    }
    line = word;
  }
  if (!line.empty()) lines.push_back(line);

  std::vector<NoticeLine> out;
  const int count = static_cast<int>(lines.size());
  // Two lines on 25 rows start at row 11; a notice too tall starts at row 0 and loses its last
  // lines.
  const int top = count < rows ? (rows - count) / 2 : 0;
  for (int k = 0; k < count && top + k < rows; ++k) {
    const int width = static_cast<int>(lines[k].size());
    out.push_back({top + k, (columns - width) / 2, lines[k]});
  }
  return out;
}

}  // namespace termello::platform
