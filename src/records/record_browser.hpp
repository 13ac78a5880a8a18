// The record browser: the main window of an open database. A scrolling list of all records in
// the order of key 2, 3 or 4 (the index browser does the list mechanics), with the 113-character
// column header, one row per record built by BuildRow, the sort key on the status line and the
// function-key bar through which the record operations (record_command.hpp), the analyses and the
// rebuild are started.
//
// Contract:
// - RecordBrowser(fileblock, name) runs until the user leaves with Esc and answers Ja; the caller
//   then closes the fileblock. A database whose files cannot be opened gives "^ Fehler: <number>"
//   and no browser (back to the menu); a browser that cannot be built asks for the program's
//   end (EnvAskForEnd) after "Browserinitialisierung fehlgeschlagen." (exit code 0), a bar that
//   cannot be built silently (exit code 0). The browser also leaves at once when a screen it
//   opened asked for the end.
// - A new database (data file with its header only) first gets the placeholder record.
// - The current key starts at 2 and changes with F7 / Shift+F7 and the search only; the status
//   line always names it, and the rows always follow its index (after the analyses and the
//   calendar's edit the browser goes back to it).
// - While a browser runs, ActiveBrowser(workspace) is its session: the record operations and the
//   calendar's entry points act on it.
// - Boxes, help and idle hooks come from the workspace's entry environment, the rest of the
//   program from its browser environment.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "isam/fileblock.hpp"
#include "platform/clock.hpp"
#include "records/index_browser.hpp"
#include "records/names_tables.hpp"
#include "toolkit/command_table.hpp"
#include "toolkit/key_bar.hpp"
#include "toolkit/screen.hpp"

namespace termello::records {

struct Workspace;

// The browser's commands (the bar's items and their keys).
namespace browser_cmd {
inline constexpr int kEnter = 3;        // Enter: edit
inline constexpr int kEnde = 4;         // Esc
inline constexpr int kGoOn = 13;        // Esc answered Nein
inline constexpr int kNeu = 200;        // F2
inline constexpr int kLoesche = 201;    // F3
inline constexpr int kSuche = 202;      // F4
inline constexpr int kEdit = 203;       // F5
inline constexpr int kKeyAuf = 205;     // F7
inline constexpr int kStatus = 206;     // F8
inline constexpr int kReindex = 207;    // F9
inline constexpr int kKalender = 208;   // Alt+F10: the annual test overview
inline constexpr int kDruck = 209;      // F6
inline constexpr int kKeyAb = 210;      // Shift+F7
inline constexpr int kHilfe = 211;      // F1
inline constexpr int kSchnitte = 212;   // F10
inline constexpr int kDiagramm = 213;   // Shift+F10
inline constexpr int kAktTests = 214;   // Shift+F9
inline constexpr int kWeitere = toolkit::KeyBar::kMoreCommand;  // Ctrl+F1
}  // namespace browser_cmd

inline constexpr int kBrowserHelpTopic = 48;
inline constexpr int kStatusHelpBase = 32;
inline constexpr std::size_t kRowTextLength = 128;

// ---- window, title, header (record_browser_window.cpp) ----
// The column header, 113 characters.
std::string_view BrowserHeader();
// " <NAME>(<ArtText>) ": the name in capitals.
std::string BrowserTitle(std::string_view dbName, std::string_view artText);
// The window's inside: columns 2..79, lines 4..(rows - 5).
toolkit::Rect BrowserInside(int screenRows);
// Where the frame may go when the window is moved, sized or zoomed, and its smallest and largest
// frame size.
struct WindowLimits {
  toolkit::Rect area;  // the frame stays inside
  int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
};
WindowLimits BrowserLimits(std::string_view dbName, int screenRows);
// The inside of the zoomed (full-screen) window.
toolkit::Rect ZoomedInside(const WindowLimits& limits);
// The planner's list colours for the window and the bar.
BrowserColours PlannerListColours();

// ---- rows (record_browser_rows.cpp) ----
// The row of a stored record shown under `keyText` with the subjects and teachers of `names`;
// `today` is today's day number.
std::string BuildRowText(const NamesTables& names, const std::uint8_t* stored, std::string_view keyText,
                         std::int32_t today);
// The row of a record that could not be read: "**   " repeated to 128 characters.
std::string FailedRowText();
// Today's day number (toolkit day numbers) by `clock`.
std::int32_t TodayDayNumber(platform::Clock& clock);

// ---- status line (record_browser_status.cpp) ----
std::string_view StatusLineText(int key);
// Clears the second-to-last screen row and writes the key's text at column 1 (0x1E, mono 0x07).
void WriteStatusLine(int key);
// F7 and Shift+F7: 2 -> 3 -> 4 -> 2 and back.
int KeyAfter(int key);
int KeyBefore(int key);

// ---- the function-key bar (record_browser_bar.cpp) ----
std::vector<toolkit::KeyBar::Item> BrowserBarItems();
// The bar on line (rows - 2) in the list colours; the toolkit status.
[[nodiscard]] int InitBrowserBar(toolkit::KeyBar& bar);
// The browser's keys by BIOS code on top of the index browser's own.
void BindBrowserKeys(toolkit::CommandTable& table);

// The planner's index browser: rows by BuildRowText.
class PlannerBrowser final : public IndexBrowser {
 public:
  // The rows show the workspace's names and mark what is due by its clock.
  explicit PlannerBrowser(const Workspace& workspace) : workspace_(workspace) {}

 protected:
  void BuildRow(BrowserRow& row) override;

 private:
  const Workspace& workspace_;
};

// One run of the record browser over an open fileblock.
class BrowserSession {
 public:
  BrowserSession(Workspace& workspace, isam::Fileblock& fileblock, std::string_view dbName);
  ~BrowserSession();
  BrowserSession(const BrowserSession&) = delete;
  BrowserSession& operator=(const BrowserSession&) = delete;

  // The start: progress hook, status line, the files opened, placeholder record, window, bar,
  // keys, first record of key 2. False (after the hint) when the files cannot be opened; ends
  // the program on the other failures of the contract.
  [[nodiscard]] bool Start();
  // The command loop until Esc is confirmed.
  void Run();

  // The workspace the browser runs in: its environments, names and working records.
  Workspace& Work() { return workspace_; }
  IndexBrowser& Browser() { return browser_; }
  isam::Fileblock& Fileblock() { return fileblock_; }
  toolkit::KeyBar& Bar() { return bar_; }
  int CurrentKey() const { return currentKey_; }
  // Makes `key` the current key: status line, index, first record.
  void ChangeKey(int key);
  // Makes `key` the current key and shows its index from the first key not less than `text`.
  void ShowKeyAt(int key, std::string_view text);
  // Where the cursor stands in the current key's index (nothing when the rows follow another
  // index or there are none).
  struct RowMark {
    std::string key;
    std::int32_t reference = 0;
  };
  RowMark MarkCurrentRow() const;
  // Shows the current key's index again from the mark (its first record without one), after
  // the analyses and the calendar's edit left the browser on another index.
  void ReturnToCurrentKey(const RowMark& mark);
  bool Zoomed() const { return zoomed_; }

  // One command as the loop dispatches it (the tests call it directly); gives the command the
  // loop goes on with (Esc answered Nein becomes 13).
  int Dispatch(int command);
  // The frame's zoom spot: normal and full-screen size.
  void ToggleZoom();
  // The frame's move spot: the move / resize mode until Enter or Esc.
  void MoveMode();

 private:
  void HandleMouse(int& command);
  void AskRebuild();

  Workspace& workspace_;
  isam::Fileblock& fileblock_;
  std::string name_;
  PlannerBrowser browser_;
  toolkit::KeyBar bar_;
  int currentKey_ = 2;
  bool zoomed_ = false;
  toolkit::Rect normalInside_{};
  BrowserSession* previous_ = nullptr;
};

// The session of the browser that runs now, or nullptr.
BrowserSession* ActiveBrowser(Workspace& workspace);

void RecordBrowser(Workspace& workspace, isam::Fileblock& fileblock, std::string_view dbName);

}  // namespace termello::records
