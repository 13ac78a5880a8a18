// The annual overview's legends: on the headless screen the numbered visible lines under the
// calendar (hexadecimal, twelve at most, six to a row) in their colours and the test types beside
// the bands on a colour display only; on paper the same numbering, a line end after every sixth
// entry and the markers' key.
#include "analyses/jahresuebersicht_legend.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "toolkit/screen_fixture.hpp"

namespace termello::analyses {
namespace {

// Every line named "Fach<n>", the given ones visible in colour 1 + n % 7.
records::NamesTables Visible(const std::vector<int>& lines) {
  // Starts from the built-in names and hides every line with colour 0, so only the lines asked for
  // can reach the legend.
  records::NamesTables names = records::BuiltInNames();
  names.farben.fill(0);
  // Hidden lines get a name too, so one shown by mistake would be readable in the output. The
  // names are longer than the screen's field, which makes the cut visible.
  for (std::size_t f = 1; f < records::kNameCount; ++f) names.fach[f].assign("Fach" + std::to_string(f) + "-langer-Name");
  for (const int f : lines) names.farben[static_cast<std::size_t>(f)] = static_cast<std::uint8_t>(1 + f % 7);
  return names;
}

std::vector<int> FirstLines(int n) {
  std::vector<int> lines;
  for (int f = 1; f <= n; ++f) lines.push_back(f);
  return lines;
}

class JahresuebersichtLegend : public testing::ScreenFixture {
 protected:
  // Calling it again within a test starts afresh: the dots cover whatever the previous legend
  // drew.
  void Open(bool colours) {
    InstallTerminal(30, colours);
    ASSERT_TRUE(toolkit::TheScreen().SetRows(30));
    toolkit::TheScreen().Fill(toolkit::Rect{1, 1, 80, 30}, '.', 0x07);
  }
};

TEST_F(JahresuebersichtLegend, VisibleLinesAreNumberedUnderTheCalendar) {
  Open(true);
  ShowLegend(Visible({1, 3, 5}));
  // Entries of ten cells start at columns 5, 16 and 27; the last test type shares this row from
  // column 72, and the dots at 1 and 80 must survive.
  EXPECT_EQ(Line(27), ".   1 Fach1-la 2 Fach3-la 3 Fach5-la" + std::string(35, ' ') + "Prüfung .");
  EXPECT_EQ(Line(28), "." + std::string(78, ' ') + ".");
  EXPECT_TRUE(AttrRun(5, 27, 10, 0x30));  // colour 2 of line 1 (black) on cyan
  EXPECT_TRUE(AttrRun(16, 27, 10, 0x3E));
  EXPECT_TRUE(AttrRun(27, 27, 10, 0x36));
  EXPECT_EQ(Attr(2, 27), 0x3F);
  EXPECT_EQ(Attr(4, 28), 0x3F);
  EXPECT_EQ(Attr(1, 27), 0x07);
  EXPECT_EQ(Attr(80, 28), 0x07);
}

TEST_F(JahresuebersichtLegend, TwelveEntriesAtMostSixToARow) {
  Open(true);
  ShowLegend(Visible(FirstLines(14)));
  EXPECT_EQ(Text(5, 27, 10), "1 Fach1-la");
  EXPECT_EQ(Text(60, 27, 10), "6 Fach6-la");
  EXPECT_EQ(Text(5, 28, 10), "7 Fach7-la");
  // The tenth entry is the fourth of its row: 5 + 3 * 11 = 38.
  EXPECT_EQ(Text(38, 28, 10), "A Fach10-l");
  EXPECT_EQ(Text(60, 28, 10), "C Fach12-l");
  EXPECT_EQ(Text(70, 28, 10), std::string(10, ' '));
  EXPECT_EQ(Line(28).find("Fach13"), std::string::npos);
}

TEST_F(JahresuebersichtLegend, TestTypesOnlyOnAColourDisplay) {
  Open(true);
  ShowLegend(Visible({1}));
  const std::vector<std::tuple<int, std::string, std::uint8_t>> types = {
      {3, "Test    ", 0x73}, {11, "Kurztest", 0x75}, {19, "Mündlich", 0x71}, {27, "Prüfung ", 0x74}};
  for (const auto& [row, name, attr] : types) {
    EXPECT_EQ(Utf8(kTestTypeColumn, row, 8), name);
    EXPECT_TRUE(AttrRun(kTestTypeColumn, row, 8, attr)) << name;
  }
  // Dots left in row 3 prove that no test type was written; row 27 is blank there because the
  // legend's own strip covers it.
  Open(false);
  ShowLegend(Visible({1}));
  EXPECT_EQ(Text(kTestTypeColumn, 3, 8), "........");
  EXPECT_EQ(Text(kTestTypeColumn, 27, 8), std::string(8, ' '));
  EXPECT_EQ(Attr(2, 27), 0x3F);
  EXPECT_EQ(Attr(5, 27), toolkit::MonoOf(0x30));
}

TEST(JahresuebersichtPrintedLegend, NumbersTheVisibleLinesSixToALine) {
  const std::string rule(125, static_cast<char>(205));
  const std::string key = platform::Cp437("* = Test     /     + = Kurztest     /     - = Mündlich     /     # = Prüfung");
  // An entry takes 20 characters. "Fach1-langer-Name" fills the 17 exactly, while
  // "Fach10-langer-Name" loses its last letter.
  auto entry = [](char k, int f) {
    std::string name = "Fach" + std::to_string(f) + "-langer-Name";
    name.resize(17, ' ');
    return std::string(1, k) + " " + name + " ";
  };
  EXPECT_EQ(LegendPrintLines(Visible({1, 3, 5})),
            (std::vector<std::string>{"", rule, entry('1', 1) + entry('2', 3) + entry('3', 5), rule, key, rule}));
  std::string six, twelve;
  for (int f = 1; f <= 6; ++f) six += entry("0123456789ABC"[f], f);
  for (int f = 7; f <= 12; ++f) twelve += entry("0123456789ABC"[f], f);
  // A full sixth entry ends its line, so an empty one follows before the rule; with 13 lines the
  // thirteenth is dropped and the empty line remains.
  EXPECT_EQ(LegendPrintLines(Visible(FirstLines(6))), (std::vector<std::string>{"", rule, six, "", rule, key, rule}));
  EXPECT_EQ(LegendPrintLines(Visible(FirstLines(13))),
            (std::vector<std::string>{"", rule, six, twelve, "", rule, key, rule}));
  // With nothing visible the entry line is still there, but empty.
  EXPECT_EQ(LegendPrintLines(Visible({})), (std::vector<std::string>{"", rule, "", rule, key, rule}));
}

}  // namespace
}  // namespace termello::analyses
