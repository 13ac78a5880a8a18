// The iCalendar line rules: TEXT escaping, folding at 75 octets without splitting a UTF-8
// character (the octet boundaries around each sequence length), and the comment memo's buffer
// turned into lines.
#include "analyses/ics_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ics_line_rules.hpp"

namespace termello::analyses {
namespace {

using testing::LineRuleViolations;
using testing::Unfolded;

struct EscapeCase {
  const char* in;
  const char* out;
};

TEST(IcsEscape, EscapesTheCharactersTextReservesAndNothingElse) {
  const EscapeCase cases[] = {
      {"Mathe", "Mathe"},
      {"a;b", "a\\;b"},
      {"a,b", "a\\,b"},
      {"a\\b", "a\\\\b"},
      {"eins\nzwei", "eins\\nzwei"},
      {"\\n", "\\\\n"},  // a typed backslash-n stays two characters
      {"Größe: 1:2 \"x\"", "Größe: 1:2 \"x\""},  // colon and quote need no escape in a value
      {"", ""},
  };
  for (const EscapeCase& c : cases) EXPECT_EQ(EscapeText(c.in), c.out) << c.in;
}

struct FoldCase {
  const char* name;
  std::string line;
  std::vector<std::size_t> lengths;  // the physical lines' octets without CRLF
};

std::string Repeat(const std::string& s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST(IcsFold, BreaksAt75OctetsOnlyInFrontOfACharacter) {
  const std::string ae = "\xC3\xA4";            // ä, 2 octets
  const std::string box = "\xE2\x94\x80";       // ─, 3 octets
  const std::string emoji = "\xF0\x9F\x98\x80";  // 4 octets
  const FoldCase cases[] = {
      {"short", "SUMMARY:Mathe", {13}},
      {"exactly 75", std::string(75, 'x'), {75}},
      {"76 folds one octet over", std::string(76, 'x'), {75, 2}},
      {"continuations hold 74 after the blank", std::string(75 + 74 + 1, 'x'), {75, 75, 2}},
      // A 2-octet character at octets 75/76 would be split: the line ends at 74.
      {"2-octet across the edge", std::string(74, 'x') + ae + "yz", {74, 5}},
      {"2-octet ending at 75", std::string(73, 'x') + ae + "yz", {75, 3}},
      {"3-octet across the edge", std::string(73, 'x') + box + "y", {73, 5}},
      {"3-octet across, one later", std::string(74, 'x') + box + "y", {74, 5}},
      {"4-octet across the edge", std::string(72, 'x') + emoji + "y", {72, 6}},
      {"4-octet ending at 75", std::string(71, 'x') + emoji + "y", {75, 2}},
      {"a continuation's edge", std::string(75 + 73, 'x') + ae + "y", {75, 74, 4}},
      {"nothing but 3-octet characters", Repeat(box, 60), {75, 73, 34}},
  };
  for (const FoldCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folded = FoldLine(c.line);
    EXPECT_EQ(LineRuleViolations(folded), std::vector<std::string>{});
    EXPECT_EQ(Unfolded(folded), std::vector<std::string>{c.line});
    std::vector<std::size_t> lengths;
    for (std::size_t start = 0; start < folded.size();) {
      const std::size_t cr = folded.find("\r\n", start);
      ASSERT_NE(cr, std::string::npos);
      lengths.push_back(cr - start);
      start = cr + 2;
    }
    EXPECT_EQ(lengths, c.lengths);
  }
}

struct MemoCase {
  const char* name;
  std::string memo;  // CP437 bytes, the rest of the 128 is zeros
  std::string text;  // UTF-8
};

TEST(IcsMemo, TurnsTheMemoBufferIntoLines) {
  const MemoCase cases[] = {
      {"new record: 128 zero bytes", "", ""},
      {"closed by 1A", "eins\r\nzwei\x1A", "eins\nzwei"},
      {"nothing after 1A counts", "eins\x1A" "alt\r\nalt", "eins"},
      {"a zero byte ends it too", std::string("eins\0zwei", 9), "eins"},
      {"CP437 umlauts and a box line", "Gr\x94\xE1" "e \x84\x94\x81 \xC4\xC4", "Größe äöü ──"},
      {"lone LF and lone CR break lines", "a\nb\rc\x1A", "a\nb\nc"},
      {"blanks at line ends and empty lines at the end go", "a  \r\n\r\nb \r\n\r\n  \r\n\x1A", "a\n\nb"},
      {"a tab stays a tab", "a\tb\x1A", "a\tb"},
      {"a PC glyph of the low bytes", "\x01 ok\x1A", "\u263A ok"},
  };
  for (const MemoCase& c : cases) {
    std::vector<std::uint8_t> buffer(128, 0);
    std::copy(c.memo.begin(), c.memo.end(), buffer.begin());
    EXPECT_EQ(IcsMemoOf(buffer), c.text) << c.name;
  }
}

TEST(IcsMemo, AFullBufferWithoutItsEndMarkIsReadToTheLastByte) {
  std::vector<std::uint8_t> buffer(128, 'x');
  buffer[127] = '\x84';
  EXPECT_EQ(IcsMemoOf(buffer), std::string(127, 'x') + "ä");
}

}  // namespace
}  // namespace termello::analyses
