// The annual overview's DayTable (see jahresuebersicht_table.hpp).
#include "analyses/jahresuebersicht_table.hpp"

#include "analyses/record_walk.hpp"
#include "records/farb_attribut.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/picture_convert.hpp"

namespace termello::analyses {

// Turns the stored records into the coloured days of one DayTable. FillDayTable walks the file and
// gives each record to MarkRecord, which resolves date, colour and subject number and passes them
// to MarkTestDay, where the entries change. The monochrome mapping runs once, after the walk,
// because it expects colour attributes and replaces them in place.
int VisibleNumber(const records::NamesTables& names, int line) {
  int k = 0;
  for (int f = 1; f <= line && f < static_cast<int>(records::kNameCount); ++f)
    if (names.farben[static_cast<std::size_t>(f)] != 0) ++k;
  return k;
}

namespace {
constexpr std::uint8_t kInverse = 0x70;
}  // namespace

std::uint8_t VisibleTestDay(std::uint8_t colourAttr) {
  // Compares the foreground with the three background bits, leaving out the blink bit: 0x11 is
  // blue on blue and turns inverse, while 0x19 (9 against 1) stays.
  const bool onItself = (colourAttr & 0x0F) == ((colourAttr >> 4) & 0x07);
  return colourAttr == kPlainDay || colourAttr == kPeriodDay || onItself ? kInverse : colourAttr;
}

void MarkTestDay(DayTable& table, std::int32_t day, std::uint8_t attr, std::uint8_t mark, int weeks, bool periods) {
  if (mark == 0 || table.count == 0) return;
  const std::int32_t first = table.entries[0].dayNumber;
  // Entries hold consecutive day numbers, so the distance from the first is the index; days of
  // other years drop out here.
  if (day < first || day >= first + table.count) return;
  const int i = static_cast<int>(day - first);  // counted from 0
  DayEntry& e = table.entries[static_cast<std::size_t>(i)];
  e.attribute = VisibleTestDay(attr);
  e.farbAttribut = attr;
  e.mark = mark;
  if (i == 0 || !periods) return;
  // The period is cut off at 1 January: index 20 with 2 weeks shades 6..19, index 10 shades 0..9.
  const int h = i > 7 * weeks ? i - 7 * weeks : 0;
  for (int j = i - 1; j >= h; --j) {
    DayEntry& p = table.entries[static_cast<std::size_t>(j)];
    // Only plain days change, so overlapping periods and tests already marked survive whatever the
    // record order.
    if (p.attribute == kPlainDay) p.attribute = kPeriodDay;
  }
}

void MarkRecord(DayTable& table, const records::TerminSatz& t, const records::NamesTables& names, bool periods) {
  const auto day = toolkit::DateTextToDayNumber(t.Datum(), toolkit::kDatePicture);
  if (!day) return;
  const std::uint8_t line = t.Farbe();
  // The range check must come first, as the stored line number indexes farben.
  if (line < 1 || line >= records::kNameCount || names.farben[line] == 0) return;
  const std::uint8_t attr = records::FarbAttribut(names.farben[line], t.TestTyp(), false);
  MarkTestDay(table, *day, attr, static_cast<std::uint8_t>(VisibleNumber(names, line)), t.Zeitraum(), periods);
}

std::uint8_t MonoDayAttribute(std::uint8_t colourAttr, bool testDay) {
  const std::uint8_t mono = toolkit::MonoOf(colourAttr);
  // The blink bit is masked out so that a blinking test day is also recognised as looking plain.
  if (!testDay || (mono & 0x7F) != toolkit::MonoOf(kPlainDay)) return mono;
  return static_cast<std::uint8_t>(kInverse | (mono & 0x80));  // the blink of today stays
}

void MapDayTableToMono(DayTable& table) {
  for (int j = 0; j < table.count; ++j) {
    DayEntry& e = table.entries[static_cast<std::size_t>(j)];
    e.attribute = MonoDayAttribute(e.attribute, e.mark != 0);
  }
}

bool FillDayTable(DayTable& table, isam::Fileblock& fb, const records::NamesTables& names, OverviewMarking marking) {
  const bool periods = marking.periods && !marking.mono;
  const WalkEnd end = RecordWalk(fb, [&](isam::Fileblock& f) {
    MarkRecord(table, records::FromStored(f.Record(), records::KindOptions{}), names, periods);
    return true;
  });
  if (marking.mono) MapDayTableToMono(table);
  return end != WalkEnd::kReadFailed;
}

}  // namespace termello::analyses
