// The line rules of an iCalendar file (RFC 5545, section 3.1 and 3.3.11): TEXT values escaped,
// content lines folded, CRLF line ends. Everything here works on UTF-8, the charset the file
// must have; the planner's CP437 texts are converted on the way in (IcsTextOf, IcsMemoOf).
//
// Contract:
// - EscapeText: "\" -> "\\", ";" -> "\;", "," -> "\,", a line break (LF) -> "\n". Nothing else
//   changes.
// - FoldLine: one content line (without its line end) -> the folded form with CRLF after every
//   physical line. No physical line is longer than 75 octets without its CRLF; a continuation
//   starts with one blank, which counts toward its 75; a line is broken only in front of the
//   first byte of a UTF-8 sequence, so a multi-byte character is never split.
// - IcsTextOf: a CP437 text as UTF-8, each byte as the character the planner shows for it.
// - IcsMemoOf: the comment memo's buffer (lines separated by CR LF, closed by 0x1A; a zero byte
//   also ends it) as UTF-8 lines joined by LF; a lone CR or LF breaks a line too, a tab stays a
//   tab; blanks at the end of each line and empty lines at the end are dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace termello::analyses {

inline constexpr std::size_t kIcsLineOctets = 75;
inline constexpr std::string_view kIcsLineEnd = "\r\n";

std::string EscapeText(std::string_view utf8);
std::string FoldLine(std::string_view contentLine);

std::string IcsTextOf(std::string_view cp437);
std::string IcsMemoOf(std::span<const std::uint8_t> memo);

}  // namespace termello::analyses
