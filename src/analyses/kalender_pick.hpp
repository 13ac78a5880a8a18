// The year calendar's day picker (PickDays): after the annual overview has drawn the grid and its
// legend, the user chooses a month with Tab and Shift+Tab, a day in it with the cursor keys, and
// Enter creates the record of a free day (NewForDate) or edits the record of a day with a test
// (EditForDate). After a store every day is coloured again from the records, with the overview's
// marking; the overview's DayTable is not touched, so a printout afterwards shows the year as the
// overview opened it.
//
// Contract:
// - The screen shows the grid of ShowCalendar for `year` in the overview window (rows 2..28) and
//   row 29 below it; PickDays reads the days back from there (kalender_pick_grid.hpp).
// - Esc at the first prompt ends the picker; the title line (row 2) is then the prompt line, as
//   the overview closes its window right after. Keys are awaited through `idle` (the program's
//   DateTimeLine); the calendar is looked at for a while by `clock` before the first prompt.
// - The month starts at January on every call and survives between pickings of one call. After
//   each chosen day month picking starts again at once.
// - A day counts as free when its cell shows the plain colour or, on a colour display, the period
//   colour (today's blinking counts as plain). A chosen day's record is then entered through
//   NewForDate; otherwise EditForDate edits the first record of that date.
// - After a new record is stored, and after every edit (a copy adds a record while EditForDate
//   answers 0), every day of the grid takes the attribute a
//   DayTable filled from all records with `marking` gives it (FillDayTable): test days in their
//   colours, the periods before every test shaded, days left by a moved test plain again. Today
//   keeps blinking. A new record given up re-colours nothing.
#pragma once

#include "analyses/jahresuebersicht_table.hpp"
#include "isam/fileblock.hpp"
#include "platform/clock.hpp"
#include "records/names_tables.hpp"
#include "records/workspace.hpp"
#include "toolkit/event_source.hpp"

namespace termello::analyses {

// The chosen days are entered and edited through the record operations of `workspace`'s browser.
void PickDays(records::Workspace& workspace, int year, isam::Fileblock& fb, const records::NamesTables& names,
              OverviewMarking marking, const toolkit::IdleHooks& idle, platform::Clock& clock);

}  // namespace termello::analyses
