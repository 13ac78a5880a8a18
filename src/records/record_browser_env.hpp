// What the record browser and the record operations need from the program around them, beside
// the entry screen's dialogs (record_entry_env.hpp, which they share for the boxes, the help and
// the idle hooks): the open database's kind label and read-only flag, the shell's rebuild
// progress display, and the screens that later parts of the planner add (status window, analyses,
// printed lists). The shell fills the workspace's `browser` (workspace.hpp) when it opens a
// database; tests fill it with doubles.
//
// Contract:
// - Every hook may be empty. Then: no progress display during a rebuild; F8 shows the hint that
//   the status window is not available; the analysis and print commands do nothing; the entry
//   screen is RecordEntry itself.
// - Texts are CP437.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "isam/fileblock.hpp"
#include "records/termin_satz.hpp"

namespace termello::records {

// RecordEntry's signature (record_entry.hpp).
using RecordEntryFn = std::function<int(bool loadFromCaller, TerminSatz& record, std::string_view title,
                                        bool readOnly, bool search, std::string_view defaultDate)>;

struct BrowserHooks {
  // The shell's RebuildProgress, installed as the fileblock's progress hook at the start.
  isam::ProgressCallback rebuildProgress;
  // The shell's RetryQuestion, which the index browser passes the engine's questions on to
  // (lock questions while it reads rows are answered "no" by the browser itself).
  isam::RetryQuestion retryQuestion;
  // StatusWindow with its help topic base; gives the window's status (0 = fine).
  std::function<int(int helpBase)> statusWindow;
  // The commands the browser starts on the analyses and the printed lists.
  std::function<void(int key)> printList;      // F6, with the browser's current key
  std::function<void()> averages;              // F10
  std::function<void()> annualOverview;        // Alt+F10
  std::function<void()> gradeDiagram;          // Shift+F10
  std::function<void()> currentAppointments;   // Shift+F9
  // The entry screen; empty: RecordEntry.
  RecordEntryFn recordEntry;
};

struct BrowserEnvironment {
  BrowserHooks hooks;
  bool readOnly = false;  // ReadOnlyMode of the command line
  std::string artText;    // ArtText of the open database ("Klausuren/Termine", ...)
};

struct Workspace;

// The entry screen through the hook (or RecordEntry).
[[nodiscard]] int RunRecordEntry(Workspace& workspace, bool loadFromCaller, TerminSatz& record, std::string_view title,
                                 bool readOnly, bool search, std::string_view defaultDate);

}  // namespace termello::records
