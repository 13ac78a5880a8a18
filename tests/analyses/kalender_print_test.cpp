// The year calendar's printout: the layout of the 125-column grid (title, bands, the week columns
// of a month that begins on Samstag or on Montag), the test markers taken from the attribute
// before the monochrome mapping, the open last line, and the whole printout of a leap year with
// test days against its golden file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "screen_golden.hpp"
#include "analyses/kalender_print.hpp"
#include "support/printer_double.hpp"

namespace termello::analyses {
namespace {

const std::string kRule(125, '\xCD');

// The 30 characters of a month's block on a weekday line (after the 2-letter weekday name).
std::string MonthBlock(const std::vector<std::string>& lines, int month, int weekday) {
  const int band = (month - 1) / 4;
  const std::string& line = lines[static_cast<std::size_t>(3 + 8 * band + weekday)];
  return line.substr(static_cast<std::size_t>(2 + 30 * ((month - 1) % 4)), 30);
}

void Mark(DayTable& t, int day, int month, std::uint8_t farbAttribut, std::uint8_t mark) {
  DayEntry* e = t.Entry(day, month);
  ASSERT_NE(e, nullptr);
  e->farbAttribut = farbAttribut;
  e->attribute = farbAttribut;
  e->mark = mark;
}

TEST(KalenderPrint, TitleRulesAndBandsHaveTheirFixedLayout) {
  const auto lines = CalendarPrintLines(MakeDayTable(1997), "15.06.1997");
  ASSERT_EQ(lines.size(), 27u);
  EXPECT_EQ(lines[0], kRule);
  EXPECT_EQ(lines[1], "Termello!" + std::string(36, ' ') + "Test-Termine des Jahres 1997" + std::string(16, ' ') +
                          "Vom: 15.06.1997");
  EXPECT_EQ(lines[2], kRule);
  EXPECT_EQ(lines[3], "    Januar   " + std::string(21, ' ') + "Februar  " + std::string(21, ' ') + "M\x84rz     " +
                          std::string(21, ' ') + "April    " + std::string(11, ' '));
  EXPECT_EQ(lines[11].substr(0, 13), "    Mai      ");
  EXPECT_EQ(lines[19].substr(0, 13), "    September");
  for (const int band : {0, 1, 2})
    for (int w = 1; w <= 7; ++w) {
      const std::string& line = lines[static_cast<std::size_t>(3 + 8 * band + w)];
      EXPECT_EQ(line.size(), 122u) << band << " " << w;
      EXPECT_EQ(line.substr(0, 2), std::string("MoDiMiDoFrSaSo").substr(static_cast<std::size_t>(2 * (w - 1)), 2));
    }
  const auto leap = CalendarPrintLines(MakeDayTable(2000), "01.01.2000");
  EXPECT_NE(leap[1].find("Test-Termine des Schaltjahres 2000                Vom: 01.01.2000"), std::string::npos);
}

TEST(KalenderPrint, WeekColumnsStartWithTheWeekOfTheFirst) {
  const auto lines = CalendarPrintLines(MakeDayTable(1997), "15.06.1997");
  // March 1997 begins on Samstag and fills all six week columns.
  EXPECT_EQ(MonthBlock(lines, 3, 1), "      3   10   17   24   31   ");
  EXPECT_EQ(MonthBlock(lines, 3, 6), " 1    8   15   22   29        ");
  EXPECT_EQ(MonthBlock(lines, 3, 7), " 2    9   16   23   30        ");
  // September 1997 begins on Montag: no line has the empty cell in front.
  EXPECT_EQ(MonthBlock(lines, 9, 1), " 1    8   15   22   29        ");
  EXPECT_EQ(MonthBlock(lines, 9, 2), " 2    9   16   23   30        ");
  EXPECT_EQ(MonthBlock(lines, 9, 3), " 3   10   17   24             ");
  // February of a common year beginning on Samstag ends before the fifth week.
  EXPECT_EQ(MonthBlock(lines, 2, 5), "      7   14   21   28        ");
}

struct MarkerCase {
  std::uint8_t farbAttribut, mark;
  const char* marker;
};

TEST(KalenderPrint, MarkerShowsTheTestTypeAndTheLastHexDigitOfTheLine) {
  const MarkerCase cases[] = {
      {0x3C, 0, "  "},   // no test
      {0x3C, 3, "*3"},   // Test: cyan
      {0x5E, 10, "+A"},  // Kurztest: magenta
      {0x1F, 1, "-1"},   // Mündlich: blue
      {0x4C, 12, "#C"},  // Prüfung: red
      {0x0C, 5, "*5"},   // any other background
      {0x6C, 9, "*9"},
      {0xDC, 2, "+2"},   // the blink bit is not part of the background
      {0x3C, 0x13, "*3"},
  };
  for (const MarkerCase& c : cases) {
    DayEntry e;
    e.farbAttribut = c.farbAttribut;
    e.mark = c.mark;
    EXPECT_EQ(CalendarMarker(e), c.marker) << int(c.farbAttribut) << " " << int(c.mark);
  }
}

TEST(KalenderPrint, MarkerIgnoresTheMonochromeMappedScreenAttribute) {
  DayEntry e;
  e.farbAttribut = 0x5E;  // Kurztest
  e.attribute = 0x70;     // what a monochrome display shows
  e.mark = 2;
  EXPECT_EQ(CalendarMarker(e), "+2");
}

TEST(KalenderPrint, APeriodDayPrintsLikeAPlainDay) {
  DayTable t = MakeDayTable(1997);
  t.Entry(10, 3)->attribute = kPeriodDay;
  const auto lines = CalendarPrintLines(t, "15.06.1997");
  EXPECT_EQ(lines, CalendarPrintLines(MakeDayTable(1997), "15.06.1997"));
}

TEST(KalenderPrint, PrintoutLeavesTheSundayLineOfDecemberOpen) {
  auto device = std::make_unique<platform::MemoryPrinter>();
  platform::MemoryPrinter* printer = device.get();
  printing::PrinterChannel channel(std::move(device), false);
  ASSERT_TRUE(channel.Begin());
  DayTable t = MakeDayTable(1996);
  Mark(t, 29, 2, 0x4C, 1);   // Prüfung on the leap day
  Mark(t, 10, 3, 0x3C, 3);   // Test
  Mark(t, 5, 1, 0x5E, 10);   // Kurztest
  Mark(t, 1, 1, 0x19, 15);   // Mündlich on the first day
  Mark(t, 31, 12, 0x3F, 7);  // the last day
  t.Entry(3, 3)->attribute = kPeriodDay;
  PrintCalendar(channel, t, "20.05.1996");
  ASSERT_TRUE(channel.End());
  const std::string& bytes = printer->bytes;
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_NE(bytes.substr(bytes.size() - 2), "\r\n");
  const std::string last = bytes.substr(bytes.rfind("\r\n") + 2);
  ASSERT_EQ(last.size(), 122u);
  EXPECT_EQ(last.substr(0, 2), "So");
  EXPECT_EQ(last.substr(92), " 1    8   15   22   29        ");  // December 1996 begins on Sonntag
  termello::testing::ExpectGoldenBytes(bytes, "kalender_1996.prn");
}

}  // namespace
}  // namespace termello::analyses
