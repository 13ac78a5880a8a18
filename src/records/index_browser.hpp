// The index browser: a scrolling list window over one index of a fileblock. It shows one row per
// key of the chosen index, in key order, limited to a key range, and lets the user move through
// the index with the keyboard, the mouse and the scroll bars. It knows nothing of what the records
// hold: the owner turns the record behind a row into row text through BuildRow.
//
// Contract:
// - Create reserves the window and the row cache (2 x R rows: the R shown, R spare for fetches)
//   from platform::Heap(); it returns the toolkit status (status::kInsufficientMemory when the
//   heap refuses, status::kBadWindowCoordinates when no row fits). R = (inside lines - header
//   line - footer line) div lines per row; the header and footer lines exist when their text is
//   not empty.
// - Rows 1..FilledRows() hold records in key order, the rows after them are cleared (empty key,
//   reference 0, empty lines). Scrolling moves row pointers, never row contents.
// - Every data operation (first/last page, line and page moves, position, refresh, read current
//   record) brackets its index access with one lock step (the read lock of a shared fileblock,
//   else only a nesting count) and releases the lock for 50 ms every 64 key steps. An engine
//   failure of class 2 or more ends the operation with the rows as they were and sets Failed();
//   a record that cannot be read gives its row state -1 (BuildRow is still called to mark it).
//   While rows are read, the engine's lock questions (types 1 to 3) are answered "no"; the other
//   questions go to the owner's retry question given at Create.
// - A key is inside the limits when its first characters (as many as the limit has) are not
//   less than the low limit and not greater than the high limit; an empty high limit is the text
//   of 30 bytes 0xFF with reference 2147483647.
// - Process runs the key loop until an exit command (3, 4, 5, 200 and above, the table's
//   AddExit commands) and returns it. It also returns toolkit::kCmdMouse for a mouse press
//   outside the window (the owner's bars), and kCmdMove / kCmdZoom for the frame's move and zoom
//   spots; LastEvent() is the event that ended the loop.
// - The fileblock must outlive the browser (Dispose hands the owner's retry question back to it).
#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "isam/fileblock.hpp"
#include "platform/clock.hpp"
#include "platform/heap_budget.hpp"
#include "platform/pstring.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/command_table.hpp"
#include "toolkit/frame.hpp"
#include "toolkit/window.hpp"

namespace termello::records {

inline constexpr std::size_t kBrowserKeyLength = 30;
inline constexpr int kBrowserLineLength = 128;
inline constexpr std::int32_t kHighestReference = 2147483647;  // 7FFFFFFFh
inline constexpr int kSliderMax = 63;                          // slider positions 0..63
inline constexpr int kKeyStepsPerLock = 64;                    // key steps between lock breaks
inline constexpr std::uint32_t kLockBreakMs = 50;

// One cached row.
struct BrowserRow {
  platform::PString<kBrowserKeyLength> key;  // the key text as stored in the index
  std::int32_t reference = 0;                // data-file reference, 0 in a cleared row
  std::int16_t state = 0;                    // -1: the record behind the row could not be read
  bool changed = false;                      // its text differs from what the screen shows
  bool built = false;                        // the text was built for the current record
  std::vector<platform::PString<kBrowserLineLength>> lines;  // L lines

  void Clear();
  bool SameText(const BrowserRow& other) const;
};

// The owner's row hook: the record of the row has just been read into the fileblock's buffer
// (or failed to be read: state -1); it writes the row's lines.
using BuildRowFn = std::function<void(BrowserRow& row)>;

struct BrowserColours {
  toolkit::ColourPair frame, title, row, highlight, headerLine, scrollBar, scrollThumb;
};
// White on blue with a cyan bar, as the toolkit's windows.
const BrowserColours& StandardBrowserColours();

struct BrowserOptions {
  bool doubleSelect = true;      // a click on the highlighted row is Enter
  bool noIdleRefresh = false;    // suppresses the idle refresh in a network mode
  bool net = true;               // the fileblock was opened with Net (shared in a network mode)
  int helpTopic = 0;             // passed to the help request on F1
  std::optional<toolkit::FrameChars> frame = toolkit::kDoubleFrame;
  isam::RetryQuestion retryQuestion;  // the owner's question handler (see contract)
  std::uint16_t retryLimit = 32;
  // What the idle refresh and the lock breaks of a long fetch time by; the owner always sets it.
  platform::Clock* clock = nullptr;
  platform::Clock& Clock() const {
    assert(clock != nullptr && "a browser without its clock");
    return *clock;
  }
};

struct BrowserSpec {
  toolkit::Rect inside{};  // the window's inside (header, rows, footer)
  BrowserColours colours = StandardBrowserColours();
  isam::Fileblock* fileblock = nullptr;
  int key = 1;
  int linesPerRow = 1;
  std::string lowLimit, highLimit;  // cut to 30 characters
  std::string header, footer, title;
  BrowserOptions options;
  BuildRowFn buildRow;
};

class IndexBrowser {
 public:
  IndexBrowser() = default;
  virtual ~IndexBrowser();
  IndexBrowser(const IndexBrowser&) = delete;
  IndexBrowser& operator=(const IndexBrowser&) = delete;

  [[nodiscard]] int Create(BrowserSpec setup);
  void Dispose();
  bool IsCreated() const { return fileblock_ != nullptr; }

  // The index used from the next positioning on.
  void SelectKey(int key) { key_ = key; }
  int Key() const { return key_; }

  // --- data operations: true on success, false after an engine failure (Failed()) ---
  [[nodiscard]] bool FirstPage();
  [[nodiscard]] bool LastPage();
  [[nodiscard]] bool LineUp();
  [[nodiscard]] bool LineDown();
  [[nodiscard]] bool PageUp();
  [[nodiscard]] bool PageDown();
  // The rows from the first key not less than the text (within the limits); current row 1.
  [[nodiscard]] bool Position(std::string_view text);
  // The first key not less than (text, reference), on the screen line of the current row; when
  // no key inside the limits follows, the last one before it.
  [[nodiscard]] bool PositionAt(std::string_view text, std::int32_t reference);
  // Re-reads the visible rows around the current row's key and marks the rows that changed.
  [[nodiscard]] bool Refresh();
  // Reads the current row's record into the fileblock's buffer; false when that fails or the
  // record's text differs from the shown one (changed since it was shown).
  [[nodiscard]] bool ReadCurrentRecord();

  // --- horizontal scrolling: the offset is clamped to 0..MaxHorizontalOffset(width) ---
  void ScrollHorizontal(int delta);
  void SetHorizontalOffset(int offset);
  int HorizontalOffset() const { return offset_; }

  // --- the loop ---
  void SetIdleRefreshInterval(std::uint32_t ms) { idleInterval_ = ms; }
  int Process();
  toolkit::CommandTable& Commands() { return commands_; }
  const toolkit::InputEvent& LastEvent() const { return lastEvent_; }
  int LastCommand() const { return lastCommand_; }

  // --- the window ---
  void Draw();
  void Erase();
  bool Shown() const { return window_.Shown(); }
  toolkit::Window& Win() { return window_; }
  // New inside rectangle (zoom, resize): a new row cache, positioned on the current key.
  [[nodiscard]] int Resize(const toolkit::Rect& inside);
  // A click at screen position (x, y) as the loop handles it; returns the command it gives
  // (kCmdNone when it only moved something).
  int Click(int x, int y, std::uint8_t button, bool doubleClick);

  // --- state ---
  int Rows() const { return static_cast<int>(rows_.size()); }
  int FilledRows() const { return filled_; }
  int CurrentRow() const { return current_; }
  const BrowserRow& Row(int i) const { return *rows_[static_cast<std::size_t>(i - 1)]; }
  bool Failed() const { return failed_; }
  int SliderPosition();  // the vertical slider for the current row, 0..63
  isam::Fileblock& Fileblock() { return *fileblock_; }

 protected:
  // The row hook (default: the setup's buildRow).
  virtual void BuildRow(BrowserRow& row);
  // F1 (default: the command table's help procedure with the topic).
  virtual void HelpRequest(int topic);
  // The engine's network mode (0 NoNet): the fileblock is shared, and the idle refresh runs,
  // only in a network mode.
  virtual std::uint8_t EngineNetMode() const;

 private:
  using RowPtr = std::unique_ptr<BrowserRow>;
  enum class Fetch { kFound, kEnd, kFailed };
  class DataOp;

  // index_browser.cpp: lock steps, key steps and the fetches.
  bool Shared() const;
  [[nodiscard]] bool LockStep();
  void UnlockStep();
  void CountKeyStep();
  bool Inside(std::string_view key) const;
  bool SameEntry(std::string_view text, std::int32_t ref, const BrowserRow& row) const;
  [[nodiscard]] Fetch Search(std::string& text, std::int32_t& ref, int direction);
  [[nodiscard]] Fetch Step(std::string& text, std::int32_t& ref, int direction);
  [[nodiscard]] bool ReadRecordFor(std::int32_t ref);
  void FillRow(BrowserRow& row, std::string_view text, std::int32_t ref);
  RowPtr TakeSpare();
  void GiveBack(std::vector<RowPtr>& rows);
  [[nodiscard]] Fetch Collect(std::string text, std::int32_t ref, int direction, bool inclusive, int count,
                               std::vector<RowPtr>& out);
  [[nodiscard]] Fetch Anchor(std::string_view text, std::int32_t ref, std::vector<RowPtr>& out);
  [[nodiscard]] bool Around(std::string_view text, std::int32_t ref, int line, bool markChanged);
  void Install(std::vector<RowPtr>& ordered, int current, bool markChanged);
  [[nodiscard]] bool AllocateRows(int count);

  // index_browser_rows.cpp: moves and drawing.
  [[nodiscard]] bool MoveAfter(int count);
  [[nodiscard]] bool MoveBefore(int count);
  void Paint(bool all);
  int RowArea() const;
  int FirstRowLine() const;
  std::string Slice(std::string_view line) const;

  // index_browser_slider.cpp
  [[nodiscard]] bool EnsureFilesOpen();
  int SliderFor(std::string_view text, std::int32_t ref, std::int32_t keys);
  [[nodiscard]] bool ClickVerticalBar(int y);
  void ClickHorizontalBar(int x);
  void UpdateBars();

  // index_browser_input.cpp
  int ReadCommand(platform::KeyCode& key, toolkit::InputEvent& event);

  isam::Fileblock* fileblock_ = nullptr;
  int key_ = 1;
  int linesPerRow_ = 1;
  std::string low_, high_;
  std::string header_, footer_;
  BrowserOptions options_;
  BuildRowFn buildRow_;
  toolkit::Window window_;
  std::uint8_t rowAttr_ = 0x07, highlightAttr_ = 0x70, headerAttr_ = 0x07;

  std::vector<RowPtr> rows_;   // R pointers, the rows shown
  std::vector<RowPtr> spare_;  // R pointers, rows for fetches
  platform::HeapReservation reservation_;
  int filled_ = 0;
  int current_ = 1;
  int moved_ = 0;  // rows the last MoveAfter / MoveBefore scrolled in
  int offset_ = 0;

  int lockDepth_ = 0;
  bool tookLock_ = false;
  std::uint32_t keySteps_ = 0;  // key steps while the browser held its lock, over all operations
  bool readingRows_ = false;
  bool failed_ = false;

  std::vector<std::string> shown_;  // what each row line of the window shows (text + attribute)
  toolkit::CommandTable commands_;
  std::uint32_t idleInterval_ = 0;
  toolkit::InputEvent lastEvent_{};
  int lastCommand_ = toolkit::kCmdNone;
};

// The largest horizontal offset of a window `width` columns wide: 128 - width, 0 when wider.
int MaxHorizontalOffset(int width);
// The slider margin m for an index of n keys (n >= 2): the margin table, at least 2, even.
int SliderMargin(std::int32_t n);
// The slider position from the engine's estimate on the scale 63 + m.
int SliderFromEstimate(std::int32_t estimate, int margin);
// The browser's own key set.
toolkit::CommandTable BrowserCommands();

}  // namespace termello::records
