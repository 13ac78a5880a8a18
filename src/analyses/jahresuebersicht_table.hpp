// The annual overview's DayTable: every test day in the colour of its subject line with the test
// type as background, and on request the learning or warning period before each test shaded.
//
// Contract:
// - VisibleNumber(names, f) is f minus the lines 1..f whose colour is "Unsichtbar" (0); the
//   legend and the printed markers number the subjects by it.
// - MarkTestDay(table, day, attr, mark, weeks, periods): nothing for mark 0 or a day the table
//   does not hold. Otherwise the day takes VisibleTestDay(attr) (shown), attr (as farbAttribut,
//   printed) and mark; a later call for the same day overwrites. With periods, the up to 7 × weeks days before it
//   that are still plain become kPeriodDay; test days keep their colour, 1 January has no period.
// - MarkRecord marks one record: its Datum, the FarbAttribut of its Farbe's line colour with its
//   TestTyp, its Zeitraum. A Datum that is no valid date, or a line drawn "Unsichtbar", marks
//   nothing; Schwarz without a test type (FarbAttribut 0, black on black) is a test day too.
// - FillDayTable builds the year's table from every record of the file (exams and appointments
//   alike) and, for a monochrome display, maps the shown attributes, keeping farbAttribut.
// - On a monochrome display a test day never shows in the plain day's attribute.
#pragma once

#include <cstdint>

#include "analyses/kalender_day_table.hpp"
#include "isam/fileblock.hpp"
#include "records/names_tables.hpp"
#include "records/termin_satz.hpp"

namespace termello::analyses {

struct OverviewMarking {
  bool periods = false;  // ZeitraumMarkieren (never on a monochrome display)
  bool mono = false;
};

int VisibleNumber(const records::NamesTables& names, int line);
// A test day's shown colour attribute. One that is the plain day's or a period day's (Weiß with
// Mündlich is white on blue), or one colour on itself (Schwarz without a test type), would not
// stand out, and the day picker, which takes a day in the plain or period attribute for a free
// one, would offer a new record instead of its own: it is shown inverse (0x70) instead, as on a
// monochrome display.
std::uint8_t VisibleTestDay(std::uint8_t colourAttr);
void MarkTestDay(DayTable& table, std::int32_t day, std::uint8_t attr, std::uint8_t mark, int weeks, bool periods);
void MarkRecord(DayTable& table, const records::TerminSatz& t, const records::NamesTables& names, bool periods);
// The monochrome counterpart of a day's colour attribute. A test day whose counterpart would be
// that of a plain day (a bright subject colour maps to the same bright white as white on blue) is
// shown inverse (0x70) instead: otherwise it would not stand out, and the day picker, which takes a
// day in the plain day's attribute for a free one, would offer a new record instead of its own.
std::uint8_t MonoDayAttribute(std::uint8_t colourAttr, bool testDay);
// Replaces every entry's attribute by MonoDayAttribute; farbAttribut keeps the colour form.
void MapDayTableToMono(DayTable& table);
// False when the walk over the records ended on a read failure (the table holds what was read).
[[nodiscard]] bool FillDayTable(DayTable& table, isam::Fileblock& fb, const records::NamesTables& names,
                                OverviewMarking marking);

}  // namespace termello::analyses
