// The RFC 5545 line rules an exported file must keep, checked octet by octet: every line ends
// in CRLF and holds no other CR or LF, no line is longer than 75 octets without its CRLF or
// empty, the first line is no continuation (one that starts with a blank), every physical
// line is valid UTF-8 by itself (so no character was split by the folding), and no control
// character but HTAB appears. The result lists the violations, empty when there are none.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace termello::analyses::testing {

// The length of the UTF-8 sequence at s[i], 0 when it is not a valid one.
inline std::size_t Utf8SequenceAt(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t n = 0;
  char32_t cp = 0;
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) n = 2, cp = b & 0x1F;
  else if (b >= 0xE0 && b <= 0xEF) n = 3, cp = b & 0x0F;
  else if (b >= 0xF0 && b <= 0xF4) n = 4, cp = b & 0x07;
  else return 0;
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  const char32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

inline std::vector<std::string> LineRuleViolations(std::string_view file) {
  std::vector<std::string> v;
  if (file.size() < 2 || file.substr(file.size() - 2) != "\r\n") v.push_back("the file does not end in CRLF");
  std::size_t start = 0;
  int number = 0;
  while (start < file.size()) {
    ++number;
    const std::size_t cr = file.find("\r\n", start);
    const std::size_t end = cr == std::string_view::npos ? file.size() : cr;
    const std::string_view line = file.substr(start, end - start);
    const std::string where = "line " + std::to_string(number) + ": ";
    if (line.size() > 75) v.push_back(where + std::to_string(line.size()) + " octets");
    if (line.empty()) v.push_back(where + "empty");
    if (number == 1 && !line.empty() && line[0] == ' ') v.push_back(where + "the file starts with a continuation");
    for (std::size_t i = 0; i < line.size();) {
      const auto c = static_cast<unsigned char>(line[i]);
      if ((c < 0x20 && c != '\t') || c == 0x7F) {
        v.push_back(where + "control character " + std::to_string(c) + " at octet " + std::to_string(i));
        ++i;
        continue;
      }
      const std::size_t n = Utf8SequenceAt(line, i);
      if (n == 0) {
        v.push_back(where + "invalid UTF-8 at octet " + std::to_string(i));
        ++i;
      } else {
        i += n;
      }
    }
    start = end + 2;
  }
  return v;
}

// The content lines of a file: CRLF followed by one blank removed, then split at CRLF.
inline std::vector<std::string> Unfolded(std::string_view file) {
  std::string joined;
  for (std::size_t i = 0; i < file.size(); ++i) {
    if (file.substr(i, 3) == "\r\n ") {
      i += 2;
      continue;
    }
    joined += file[i];
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < joined.size()) {
    const std::size_t cr = joined.find("\r\n", start);
    if (cr == std::string::npos) {
      lines.push_back(joined.substr(start));
      break;
    }
    lines.push_back(joined.substr(start, cr - start));
    start = cr + 2;
  }
  return lines;
}

}  // namespace termello::analyses::testing
