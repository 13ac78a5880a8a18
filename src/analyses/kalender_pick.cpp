// The year calendar's day picker (see kalender_pick.hpp). Three nested ways of reading keys: the
// first prompt (Enter or Esc), month picking (Tab, Shift+Tab) and day picking (cursor keys); each
// is a function that returns how it was left.
#include "analyses/kalender_pick.hpp"

#include <cmath>
#include <optional>
#include <string>

#include "analyses/kalender_layout.hpp"
#include "analyses/kalender_pick_grid.hpp"
#include "analyses/kalender_screen.hpp"
#include "analyses/kalender_tables.hpp"
#include "analyses/jahresuebersicht_table.hpp"
#include "platform/bios_keys.hpp"
#include "platform/clock.hpp"
#include "platform/cp437.hpp"
#include "records/record_command.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/picture_convert.hpp"
#include "toolkit/screen.hpp"

namespace termello::analyses {

namespace {

namespace key = platform::key;
using platform::Cp437;

constexpr auto kEditPrompt = Cp437("Edit mit ENTER / Weiter mit ESC !   ");
constexpr auto kMonthPrompt = Cp437("Wählen Sie den Monat mit Tab/ShTab + ENTER ! ");
constexpr auto kDayPrompt = Cp437("Wählen Sie den Tag mit den Cursortasten + ENTER !");

constexpr std::uint32_t kSettleMs = 2000;  // the calendar is looked at before the first prompt
constexpr int kLineX = 2;                  // the window's interior: columns 2..79
constexpr int kLineWidth = 78;
constexpr int kHeaderCells = 70;    // what month picking re-colours of each band header
constexpr int kMonthHeaderCells = 16;
constexpr int kBottomRow = 29;      // below the window: the entry screen's help line goes there
constexpr std::uint8_t kPromptAttr = 0x1C;  // light red on blue
constexpr std::uint8_t kBottomAttr = 0x13;
constexpr std::uint8_t kBlink = 0x80;

struct Highlights {
  std::uint8_t month;
  std::uint8_t cursor;
};

Highlights HighlightsForDisplay() {
  if (toolkit::IsColourDisplay()) return {0x4F, 0x4F};
  return {0x0F, 0x7F};
}

class DayPicker {
 public:
  DayPicker(records::Workspace& workspace, int year, isam::Fileblock& fb, const records::NamesTables& names,
            OverviewMarking marking, const toolkit::IdleHooks& idle, platform::Clock& clock)
      : workspace_(workspace),
        year_(year),
        fb_(fb),
        names_(names),
        marking_(marking),
        idle_(idle),
        clock_(clock),
        colours_(HighlightsForDisplay()) {}

  void Run();

 private:
  enum class DayEnd { kChosen, kBack, kMonthChanged };

  platform::KeyCode NextKey();
  void Prompt(std::string_view text);
  bool PickMonth();
  DayEnd PickDay();
  void HighlightMonth();
  void RestoreHeaders();
  void StepMonth(int delta);
  void ShowCursor();
  void HideCursor();
  void EnterChosenDay();
  void ShadeFromRecords();

  records::Workspace& workspace_;
  int year_;
  isam::Fileblock& fb_;
  const records::NamesTables& names_;
  const OverviewMarking marking_;
  const toolkit::IdleHooks& idle_;
  platform::Clock& clock_;
  const Highlights colours_;

  int month_ = 1;
  int day_ = 0;
  GridCell cursor_;
  std::uint8_t savedAttr_ = 0;
  std::uint8_t savedWeekdayAttr_ = 0;
  bool pickAgain_ = false;
  std::string titleLine_;
  toolkit::SavedRect headers_[kBands];
};

platform::KeyCode DayPicker::NextKey() {
  for (;;) {
    const toolkit::InputEvent ev = toolkit::Input().ReadEvent(idle_);
    if (ev.kind == platform::EventKind::kKey) return ev.key;
  }
}

void DayPicker::Prompt(std::string_view text) {
  toolkit::Screen& s = toolkit::TheScreen();
  s.WriteText(kLineX, kTitleRow, std::string(kLineWidth, ' '), kPlainDay);
  const int x = static_cast<int>(std::lrint((74.0 - static_cast<double>(text.size())) / 2.0));
  s.WriteText(x, kTitleRow, "> " + std::string(text) + " <", kPromptAttr);
}

void DayPicker::Run() {
  toolkit::Screen& s = toolkit::TheScreen();
  s.Present();
  clock_.SleepMs(kSettleMs);
  titleLine_ = s.ReadText(kLineX, kTitleRow, kLineWidth);
  for (int band = 1; band <= kBands; ++band) {
    const int row = BandHeaderRow(band);
    headers_[band - 1] = s.Save(toolkit::Rect{kLineX, row, kLineX + kHeaderCells - 1, row});
  }
  for (;;) {
    Prompt(kEditPrompt);
    platform::KeyCode k = key::kEnter;
    if (pickAgain_) pickAgain_ = false;
    else k = NextKey();
    if (k == key::kEsc) return;
    if (k != key::kEnter) continue;
    if (PickMonth()) EnterChosenDay();
  }
}

// True when a day was chosen (day_, cursor_ and savedAttr_ tell which), false after Esc.
bool DayPicker::PickMonth() {
  HighlightMonth();
  Prompt(kMonthPrompt);
  for (;;) {
    switch (NextKey()) {
      case key::kTab: StepMonth(1); break;
      case key::kShiftTab: StepMonth(-1); break;
      case key::kEsc: RestoreHeaders(); return false;
      case key::kEnter:
        if (PickDay() == DayEnd::kChosen) return true;
        HighlightMonth();
        Prompt(kMonthPrompt);
        break;
      default: break;
    }
  }
}

DayPicker::DayEnd DayPicker::PickDay() {
  const std::optional<GridCell> first = FirstDayCell(month_);
  if (!first) return DayEnd::kBack;  // not the grid of this year: nothing to pick
  cursor_ = *first;
  day_ = 1;
  ShowCursor();
  Prompt(kDayPrompt);
  for (;;) {
    const platform::KeyCode k = NextKey();
    if (const std::optional<GridCell> to = Moved(month_, cursor_, k)) {
      HideCursor();
      cursor_ = *to;
      day_ = ScreenDay(month_, cursor_);
      ShowCursor();
      continue;
    }
    if (k == key::kEnter || k == key::kEsc || k == key::kTab || k == key::kShiftTab) {
      HideCursor();
      RestoreHeaders();
      if (k == key::kEnter) return DayEnd::kChosen;
      if (k == key::kEsc) return DayEnd::kBack;
      StepMonth(k == key::kTab ? 1 : -1);
      return DayEnd::kMonthChanged;
    }
  }
}

void DayPicker::HighlightMonth() {
  RestoreHeaders();
  const int x = kLineX + 18 * ((month_ - 1) % kMonthsPerBand);
  toolkit::TheScreen().WriteAttr(x, BandHeaderRow((month_ - 1) / kMonthsPerBand + 1), kMonthHeaderCells,
                                 colours_.month);
}

void DayPicker::RestoreHeaders() {
  for (const toolkit::SavedRect& h : headers_) toolkit::TheScreen().Restore(h);
}

void DayPicker::StepMonth(int delta) {
  month_ = (month_ - 1 + delta + kMonths) % kMonths + 1;
  HighlightMonth();
}

void DayPicker::ShowCursor() {
  toolkit::Screen& s = toolkit::TheScreen();
  savedAttr_ = DayAttr(month_, cursor_);
  const int row = WeekdayRow(month_, cursor_.weekday);
  savedWeekdayAttr_ = s.ReadAttr(kLineX, row);
  s.WriteAttr(WeekColumn(month_, cursor_.week), row, 2, static_cast<std::uint8_t>(colours_.cursor + kBlink));
  s.WriteAttr(kLineX, row, 2, colours_.cursor);
}

void DayPicker::HideCursor() {
  toolkit::Screen& s = toolkit::TheScreen();
  const int row = WeekdayRow(month_, cursor_.weekday);
  s.WriteAttr(WeekColumn(month_, cursor_.week), row, 2, savedAttr_);
  s.WriteAttr(kLineX, row, 2, savedWeekdayAttr_);
}

void DayPicker::EnterChosenDay() {
  toolkit::Screen& s = toolkit::TheScreen();
  const std::string date = toolkit::FormatDate(toolkit::Date{day_, month_, year_});
  // Today blinks on top of its colour; it is free when its colour is.
  const std::uint8_t shown = savedAttr_ & static_cast<std::uint8_t>(~kBlink);
  const bool free = shown == toolkit::MapColour(kPlainDay) ||
                    (toolkit::IsColourDisplay() && shown == toolkit::MapColour(kPeriodDay));
  pickAgain_ = true;
  s.WriteText(kLineX, kTitleRow, titleLine_, kPlainDay);
  const std::string bottom = s.ReadText(1, kBottomRow, s.Columns());
  if (free) {
    if (records::NewForDate(workspace_, date) == 1) ShadeFromRecords();
  } else {
    // Its answer says whether the old record is gone; a copy keeps it and still adds one, so the
    // year is read again after every edit.
    (void)records::EditForDate(workspace_, date);
    ShadeFromRecords();
  }
  s.WriteText(1, kBottomRow, bottom, kBottomAttr);
}

// Every day of the grid in the colour the records now give it. A test moved or added changes the
// period shading of its own weeks and of every test whose period it overlapped, and the day it
// left may still hold another record: only the whole year read again shows all of that.
void DayPicker::ShadeFromRecords() {
  DayTable table = MakeDayTable(year_);
  // A read failure has shown the engine's message; the days read so far are shown.
  (void)FillDayTable(table, fb_, names_, marking_);
  for (int month = 1; month <= kMonths; ++month)
    for (int week = 1; week <= kWeekColumns; ++week)
      for (int weekday = 1; weekday <= kWeekdays; ++weekday) {
        const GridCell cell{week, weekday};
        const int day = ScreenDay(month, cell);
        if (day == 0) continue;
        if (const DayEntry* e = table.Entry(day, month)) SetDayAttr(month, cell, e->attribute);
      }
}

}  // namespace

void PickDays(records::Workspace& workspace, int year, isam::Fileblock& fb, const records::NamesTables& names,
              OverviewMarking marking, const toolkit::IdleHooks& idle, platform::Clock& clock) {
  DayPicker(workspace, year, fb, names, marking, idle, clock).Run();
}

}  // namespace termello::analyses
