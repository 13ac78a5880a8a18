// The changes to folders that a power cut would take back: FaultyFileSystem's record of every new
// file, removal and rename since the folders they touch were last committed (SyncDirectory).
//
// Contract: names are resolved host paths, as the wrapped file system's Resolve gives them; a
// name's folder is everything before its last "/" ("." without one). A change is durable once
// every folder it touches was committed after it. Undo takes back the changes that are not, last
// first, through the wrapped file system: a created file is removed, a removed one made again
// with the contents it had durably, a renamed one renamed back. Undo never fails; a change the
// wrapped file system refuses to take back stays as it is.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/file_system.hpp"

namespace termello::platform {

class UnsyncedNames {
 public:
  void Created(const std::string& name);
  void Removed(const std::string& name, std::string durableBytes);
  void Renamed(const std::string& from, const std::string& to);
  // `name` is a file in the folder committed (as SyncDirectory takes it).
  void FolderCommitted(const std::string& name);
  void Undo(FileSystem& inner);
  bool Empty() const { return changes_.empty(); }

  static std::string FolderOf(const std::string& name);

 private:
  enum class Kind { kCreated, kRemoved, kRenamed };
  struct Change {
    Kind kind;
    std::string name;   // the file created or removed; the new name of a renamed one
    std::string from;   // renamed: the old name
    std::string bytes;  // removed: its durable contents
    std::set<std::string> folders;  // not committed since
  };
  std::vector<Change> changes_;
};

}  // namespace termello::platform
