// The status window on the toolkit's entry screen, used as a display (see status_window.hpp).
#include "shell/status_window.hpp"

#include <string>

#include "platform/cp437.hpp"
#include "shell/date_time_line.hpp"
#include "shell/help_window.hpp"
#include "shell/status_window_figure.hpp"
#include "shell/status_window_record.hpp"
#include "toolkit/entry_screen.hpp"
#include "toolkit/frame.hpp"
#include "toolkit/picture.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/status.hpp"

namespace termello::shell {

using platform::Cp437;

namespace {

// Shows the status figures page by page in one entry screen that is built once and redrawn for
// each page. StatusWindow owns the StatusRecord, and Build binds the screen's fields to that
// record. Each turn of its loop refills the same record through FillStatusRecord; ShowPage then
// marks the fields without a figure, draws and waits for the quit command. The fileblock the fill
// returns carries the loop to the next page, until it is null.
constexpr int kFirstEntryLine = 6;
constexpr int kEntryFields = 7;
constexpr unsigned char kHorizontalLine = 0xC4;

// A byte figure in its field: the text FigureText makes of it; the display never stores.
toolkit::TextAccess FigureOf(const std::int64_t& bytes, std::size_t width) {
  // The getter keeps a reference to the record's member, not its value, so the field shows the
  // figure of each later fill. A temporary passed here would leave it dangling.
  return {[&bytes, width] { return FigureText(bytes, width); }, [](std::string_view) {}};
}

// The window with its texts and fields on `r`; the fields read the record whenever they are drawn.
class StatusScreen {
 public:
  StatusScreen(StatusRecord& r, int helpBase) : record_(r), base_(helpBase) {}

  [[nodiscard]] int Build(Session& session) {
    const int status =
        screen_.Init(StatusWindowRect(toolkit::TheScreen().Rows()), toolkit::kDoubleFrame);
    if (status != toolkit::status::kOk) return status;
    screen_.SetDisplayOnly(true);
    screen_.SetHeader(" S T A T U S ");
    screen_.SetBottomHeader(base_ != 0 ? " <ESC> oder rechte Maustaste; <F1> Hilfe "
                                       : " <ESC> oder rechte Maustaste ");
    screen_.helpTopic = base_;
    InstallHooks(session, screen_.Commands());
    AddFigures();
    screen_.AddText(1, 4, std::string(static_cast<std::size_t>(screen_.Win().Inside().Width()),
                                      static_cast<char>(kHorizontalLine)));
    screen_.AddText(1, 5, Cp437(" Datei                     #Sätze     frei     Bytes/Satz   Save Varrec Net"));
    for (int i = 0; i < kStatusEntries; ++i) AddEntry(i);
    return toolkit::status::kOk;
  }

  // One page of the record as it is now filled: shown until Esc or the right mouse button.
  void ShowPage() {
    MarkMissing();
    screen_.Draw();
    // Run may come back with another command; that is ignored and the same page goes on running.
    while (screen_.Run() != toolkit::kCmdQuit) {
    }
    screen_.Erase();
  }

 private:
  void AddFigures() {
    screen_.AddText(4, 1, Cp437("Plattenkapazität"));
    screen_.AddText(26, 1, "Heap");
    screen_.AddText(35, 1, "Pagebuffer");
    StatusRecord& r = record_;
    disk_[0] = &screen_.AddString(4, 2, "Gesamt", 4, 3, FigureOf(r.totalDiskBytes, 9),
                                  toolkit::Picture("999999999"), base_);
    disk_[1] = &screen_.AddString(15, 2, "Frei", 15, 3, FigureOf(r.freeDiskBytes, 9),
                                  toolkit::Picture("999999999"), base_ + 1);
    screen_.AddString(26, 2, "Free", 26, 3, FigureOf(r.freeHeap, 8), toolkit::Picture("99999999"), base_ + 2);
    screen_.AddNumber(35, 2, "Heap", 35, 3, r.heapBuffers, toolkit::Picture("999999"), 0, 65535, base_ + 3);
    screen_.AddNumber(43, 2, "EMS", 43, 3, r.emsBuffers, toolkit::Picture("999999"), 0, 65535, base_ + 4);
    screen_.AddString(50, 2, "Netzwerk", 50, 3, r.networkName, toolkit::Picture::AnyOf(15), base_ + 5);
  }

  void AddEntry(int i) {
    StatusEntry& e = record_.entries[static_cast<std::size_t>(i)];
    const int y = kFirstEntryLine + i;
    // All ten lines share the topics base_ + 6 to base_ + 12, one per column: with a base of 100
    // the record length has topic 109 on every line.
    const int t = base_ + 6;
    toolkit::EntryField* f[kEntryFields] = {
        &screen_.AddString(2, y, "", 2, y, e.name, toolkit::Picture::AnyOf(25), t),
        &screen_.AddNumber(28, y, "", 28, y, e.usedRecords, toolkit::Picture("9999999999"), -1,
                           9999999999LL, t + 1),
        &screen_.AddNumber(39, y, "", 39, y, e.freeRecords, toolkit::Picture("999999999"), -1, 999999999,
                           t + 2),
        &screen_.AddNumber(51, y, "", 51, y, e.recordLength, toolkit::Picture("99999"), 0, 65535, t + 3),
        &screen_.AddYesNo(62, y, "", 62, y, e.save, t + 4),
        &screen_.AddYesNo(68, y, "", 68, y, e.varRec, t + 5),
        &screen_.AddYesNo(74, y, "", 74, y, e.net, t + 6),
    };
    // Kept by line so that MarkMissing can switch all seven fields of an entry together.
    for (int k = 0; k < kEntryFields; ++k) entries_[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] = f[k];
  }

  // Figures that do not exist on this page are marked fields.
  void MarkMissing() {
    // Set in both directions on every page, since the same fields serve a full page and then a
    // partly empty one.
    for (toolkit::EntryField* f : disk_) f->marked = !record_.diskKnown;
    for (std::size_t i = 0; i < entries_.size(); ++i)
      for (toolkit::EntryField* f : entries_[i]) f->marked = !record_.entries[i].shown;
  }

  StatusRecord& record_;
  int base_;
  toolkit::EntryScreen screen_;
  std::array<toolkit::EntryField*, 2> disk_{};
  std::array<std::array<toolkit::EntryField*, kEntryFields>, kStatusEntries> entries_{};
};

}  // namespace

toolkit::Rect StatusWindowRect(int rows) {
  const int top = (rows - 14) / 2;
  return {2, top, toolkit::Screen::kColumns - 1, rows - top};
}

int StatusWindow(Session& session, int helpBase, const platform::DiskReader& disk) {
  HelpScope help(session);
  if (!help.Ready()) return toolkit::status::kOk;  // its hint is shown and the end asked for
  // Declared before the screen so that it is destroyed after it: the fields refer to its members.
  StatusRecord record;
  StatusScreen screen(record, helpBase);
  if (const int status = screen.Build(session); status != toolkit::status::kOk) return status;
  isam::Fileblock* next = nullptr;
  // The fill comes before the test, so the disk and heap figures appear even without an open
  // fileblock. With 12 fileblocks the first fill returns the eleventh, the second shows two and
  // returns null.
  do {
    next = FillStatusRecord(session, record, next, disk);
    screen.ShowPage();
  } while (next != nullptr);
  return toolkit::status::kOk;
}

}  // namespace termello::shell
