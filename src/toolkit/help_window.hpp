// The help window: shows the topics of a help file by number in a framed window, with the
// topic's title as header, a paging indicator and a scroll bar on the frame, highlighted
// cross-references, and a topic index.
//
// Contract:
// - Init opens the help file (status as HelpFile::Open) and prepares the window at the caller's
//   inside rectangle (status as Window::Init). The indicator texts are the caller's: the three
//   parts of the paging indicator ("PgUp", "/", "PgDn"), the index header (" Hilfe Topic Index ")
//   and the index's indicator for further entries (" || weitere ").
// - Show(topic) runs the help until the user leaves it and then erases the window, so the screen
//   below is restored. An unknown topic number opens the index. While it waits, the command
//   table's idle hooks run.
// - In a topic: Up, Down, PgUp, PgDn, Home, End scroll; Tab and Shift+Tab move between the
//   cross-references (and so do the arrow keys when the whole text fits); Enter opens the
//   highlighted reference's topic; F1 or Alt+F1 shows the index; Esc leaves the help.
// - The paging indicator on the bottom frame line shows the PgUp part only when there is text
//   above the window, the PgDn part only when there is text below, and the separator only with
//   both; with neither it is not shown.
// - In the index: one topic title per line, the highlight moves with Up, Down, PgUp, PgDn, Home,
//   End; Enter opens the highlighted topic; Esc goes back to the topic shown before (or leaves
//   the help when there was none). The index's indicator stands on its bottom frame line when it
//   has more entries than fit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/colours.hpp"
#include "toolkit/command_table.hpp"
#include "toolkit/help_file.hpp"
#include "toolkit/window.hpp"

namespace termello::toolkit {

class HelpWindow {
 public:
  int Init(const Rect& inside, std::string_view fileName,
           const WindowColours& colours = StandardWindowColours());
  void SetPagingParts(std::string_view up, std::string_view separator, std::string_view down);
  void SetIndexHeader(std::string_view text) { indexHeader_ = text; }
  void SetMoreIndicator(std::string_view text) { moreIndicator_ = text; }
  CommandTable& Commands() { return commands_; }
  const HelpFile& File() const { return file_; }
  const Window& Win() const { return window_; }

  void Show(int topic);

  // The paging indicator for a topic view (empty when it has no text outside the window).
  std::string PagingIndicator(bool above, bool below) const;

 private:
  enum class Step { kLeave, kIndex, kTopic };
  Step RunTopic(int index, int& next);
  Step RunIndex(int& choice);
  void PaintTopic(const HelpTopic& t, int top, int link);
  void PaintIndex(int top, int choice);
  void WriteOnBottomFrame(const std::string& text);
  int Rows() const { return window_.Inside().Height(); }

  HelpFile file_;
  Window window_;
  CommandTable commands_ = ViewerCommands();
  std::string up_ = "PgUp", separator_ = "/", down_ = "PgDn";
  std::string indexHeader_ = " Index ", moreIndicator_ = " || ";
  std::uint8_t linkAttr_ = 0x0E, selectedAttr_ = 0x70, barAttr_ = 0x70;
};

}  // namespace termello::toolkit
