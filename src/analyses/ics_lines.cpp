// Escaping, folding and the CP437 conversion of the iCalendar export (see ics_lines.hpp).
#include "analyses/ics_lines.hpp"

#include "platform/cp437.hpp"

namespace termello::analyses {

namespace {

constexpr std::uint8_t kMemoEnd = 0x1A;

bool StartsSequence(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// Where the physical line that begins at `from` ends when it may hold `room` octets: as far as
// possible, but never inside a UTF-8 sequence.
std::size_t BreakAt(std::string_view line, std::size_t from, std::size_t room) {
  std::size_t end = from + room;
  if (end >= line.size()) return line.size();
  while (end > from && !StartsSequence(line[end])) --end;
  // Only a run of continuation bytes longer than a line could end here; take the room whole.
  return end == from ? from + room : end;
}

void TrimBlanksAtEnd(std::string& s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
}

}  // namespace

std::string EscapeText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + utf8.size() / 8);
  for (const char c : utf8) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case ';': out += "\\;"; break;
      case ',': out += "\\,"; break;
      case '\n': out += "\\n"; break;
      default: out += c; break;
    }
  }
  return out;
}

std::string FoldLine(std::string_view line) {
  std::string out;
  out.reserve(line.size() + (line.size() / (kIcsLineOctets - 1) + 1) * 3);
  std::size_t from = 0;
  std::size_t end = BreakAt(line, 0, kIcsLineOctets);
  out.append(line.substr(0, end));
  out += kIcsLineEnd;
  while (end < line.size()) {
    from = end;
    end = BreakAt(line, from, kIcsLineOctets - 1);  // the leading blank takes one octet
    out += ' ';
    out.append(line.substr(from, end - from));
    out += kIcsLineEnd;
  }
  return out;
}

std::string IcsTextOf(std::string_view cp437) {
  // Every byte as its character on the planner's screen: a control byte in a stored text was
  // typed as the PC glyph it shows, and TEXT may not hold controls anyway.
  return platform::ScreenTextToUtf8(cp437);
}

std::string IcsMemoOf(std::span<const std::uint8_t> memo) {
  std::string text;
  std::string line;
  std::size_t kept = 0;  // the text up to the last line that holds something
  auto endLine = [&] {
    TrimBlanksAtEnd(line);
    text += line;
    if (!line.empty()) kept = text.size();
    text += '\n';
    line.clear();
  };
  for (std::size_t i = 0; i < memo.size(); ++i) {
    const std::uint8_t b = memo[i];
    if (b == kMemoEnd || b == 0) break;
    if (b == '\r' || b == '\n') {
      if (b == '\r' && i + 1 < memo.size() && memo[i + 1] == '\n') ++i;
      endLine();
    } else if (b == '\t') {
      line += '\t';  // a tab, not the PC glyph of byte 9
    } else {
      line += IcsTextOf(std::string_view(reinterpret_cast<const char*>(&memo[i]), 1));
    }
  }
  endLine();
  text.resize(kept);
  return text;
}

}  // namespace termello::analyses
