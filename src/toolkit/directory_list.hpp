// The directory list: a framed window in which the user picks an existing file that matches a
// mask and may move through the directories on the way. Subdirectories stand first, shown as
// "[NAME]" (with "[..]" on top to go up, except at the root), then the matching files, each group
// sorted by name without regard to case; the directory being shown stands on the bottom frame
// line, cut from the left when it is too long.
//
// Contract:
// - Init(inside, header, mask, fs): the mask is "<dir>\*.dat" or "<dir>/*.dat" (drive prefix
//   ignored, names matched without regard to case, "*" and "?" in the last component only; see
//   directory_mask.hpp). A relative directory is taken from fs.CurrentDirectory(). Status as
//   Window::Init (kBadWindowCoordinates, kInsufficientMemory when platform::Heap() refuses the
//   window or the entries), status::kFileNotFound when the directory cannot be listed.
// - Run keys (ListCommands plus Backspace): Up, Down, PgUp, PgDn, Home, End move without wrapping;
//   Enter on a directory changes into it (the list re-reads, the file pattern stays), on a file
//   ends with kCmdSelect and Result() = the host directory joined with the name as stored on
//   disk; Backspace goes up one directory; Esc or a right click ends with kCmdQuit and Result()
//   = "\"; a typed character jumps to the next entry (wrapping) whose name starts with it. A left
//   click moves the bar, a double click acts as Enter; the
//   scroll bar (shown when the lines outnumber the window) answers clicks on its arrows and track.
//   F1 calls the help procedure with helpTopic; keys the owner binds to exit commands end Run
//   with Result() = "\". The command table's idle hooks run while it waits.
// - A directory with no matching file shows the note line "Keine Dateien" after its directories;
//   moving between directories still works. A directory that cannot be listed, or whose entries
//   the heap budget refuses, is not entered (the terminal bell sounds, the list stays).
// - Run draws the window when it is not shown and leaves it shown; Erase (or the destructor)
//   gives the screen below back.
// - The process's current directory is never changed: the list keeps its own.
// - Names starting with "." are not shown (the host's hidden files); "." and ".." of the host
//   never come from the file system, the list makes its own "[..]".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.hpp"
#include "platform/heap_budget.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/command_table.hpp"
#include "toolkit/frame.hpp"
#include "toolkit/pick_list.hpp"
#include "toolkit/window.hpp"

namespace termello::toolkit {

struct DirectoryEntry {
  std::string name;  // as stored on disk; ".." for the way up
  bool isDirectory = false;
  bool operator==(const DirectoryEntry&) const = default;
};

class DirectoryList {
 public:
  // Result() of a list that was cancelled or has not chosen yet.
  static constexpr std::string_view kCancelled = "\\";

  int Init(const Rect& inside, std::string_view header, std::string_view mask,
           platform::FileSystem& fs = platform::Files(),
           const ListColours& colours = StandardListColours(),
           std::optional<FrameChars> frame = kSingleFrame);
  CommandTable& Commands() { return commands_; }
  int helpTopic = 0;

  void Draw();
  void Erase() { window_.Erase(); }
  int Run();

  const std::string& Result() const { return result_; }
  // The host directory shown, absolute and normalised.
  const std::string& Directory() const { return directory_; }
  const std::string& Pattern() const { return pattern_; }
  const std::vector<DirectoryEntry>& Entries() const { return entries_; }
  int Count() const { return static_cast<int>(entries_.size()); }
  // The highlighted entry (1-based); 0 when the directory shows no entry at all.
  int Choice() const { return choice_; }
  void SetChoice(int choice);  // clamped to 1..Count()

  // Shows another host directory; false (nothing changed) when it cannot be listed or its
  // entries do not fit the heap budget. The entry to highlight may be named (going up
  // highlights the directory one came from).
  bool EnterDirectory(std::string_view hostPath, std::string_view highlight = {});
  bool GoUp();

  const Window& Win() const { return window_; }

 private:
  bool Read(const std::string& hostPath, std::vector<DirectoryEntry>& out,
            platform::HeapReservation& reservation) const;
  bool AtRoot() const { return directory_ == "/"; }
  int Rows() const { return window_.Inside().Height(); }
  int Lines() const;  // entries plus the note line
  bool HasNote() const;
  std::string RowText(int line) const;
  void UpdateFrame();
  void Repaint();
  // Enter on the highlighted entry: true when Run ends (a file was chosen).
  bool Activate();
  void JumpTo(std::uint8_t ch);
  void Bell() const;

  platform::FileSystem* fs_ = nullptr;
  Window window_;
  ListAttrs attrs_{};
  CommandTable commands_ = ListCommands();
  std::string directory_;
  std::string pattern_;
  std::vector<DirectoryEntry> entries_;
  platform::HeapReservation entriesReservation_;
  std::string result_{kCancelled};
  int choice_ = 0;
  int top_ = 1;
};

}  // namespace termello::toolkit
