// The directory list: a pick list of the files that match a mask such as "C:\Termello\*.dat",
// with the subdirectories (and ".." above the root) to change into, from which the user chooses
// one file.
//
// Contract:
// - Run(mask): the directory part of the mask (a drive "X:" is ignored, "\" and "/" both
//   separate; none = the current directory) is listed through the given platform::FileSystem; the
//   last component is the pattern (DOS wildcards * and ?, without regard to case; "*.*" and "*"
//   match every name). Files come first, sorted without regard to case, then the directories as
//   "[name]", then "[..]" unless the directory is the root.
// - Enter (or a double click) on a directory lists that one with the same pattern; on a file it
//   ends the list with the file's full host path (directory + "/" + name as stored on disk; the
//   list shows names and the header in CP437). Esc ends it with
//   "\". A directory that cannot be read shows only "[..]". The header shows the directory.
// - The list's window is the inside rectangle given to Init, with a single frame; F1 asks the
//   table's help procedure for helpTopic.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/command_table.hpp"
#include "toolkit/pick_list.hpp"

namespace termello::toolkit {

// Whether a name matches a DOS wildcard pattern (without regard to case).
bool MatchesDosPattern(std::string_view name, std::string_view pattern);

class DirectoryList {
 public:
  // Status as PickList::Init (checked with a one-line list).
  int Init(const Rect& inside, const ListColours& colours, platform::FileSystem& fs);
  int Init(const Rect& inside, const ListColours& colours) {
    return Init(inside, colours, platform::Files());
  }
  CommandTable& Commands() { return commands_; }
  int helpTopic = 0;

  std::string Run(std::string_view mask);

  // What the list shows for a directory (for tests and for callers that want the names).
  struct Entry {
    std::string shown;
    std::string name;
    bool isDirectory = false;
  };
  std::vector<Entry> Entries(const std::string& dir, std::string_view pattern) const;

 private:
  Rect inside_{};
  ListColours colours_{};
  platform::FileSystem* fs_ = nullptr;
  CommandTable commands_ = ListCommands();
};

}  // namespace termello::toolkit
