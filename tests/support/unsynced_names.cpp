// The folder changes a crash takes back (see unsynced_names.hpp).
#include "support/unsynced_names.hpp"

#include <algorithm>

namespace termello::platform {

std::string UnsyncedNames::FolderOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/a" the part before the slash is empty, so the root is named explicitly.
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

void UnsyncedNames::Created(const std::string& name) {
  changes_.push_back({Kind::kCreated, name, {}, {}, {FolderOf(name)}});
}

void UnsyncedNames::Removed(const std::string& name, std::string durableBytes) {
  changes_.push_back({Kind::kRemoved, name, {}, std::move(durableBytes), {FolderOf(name)}});
}

void UnsyncedNames::Renamed(const std::string& from, const std::string& to) {
  // The set merges equal folders: "/a/x" to "/a/y" waits for one commit, "/a/x" to "/b/x" for two.
  changes_.push_back({Kind::kRenamed, to, from, {}, {FolderOf(from), FolderOf(to)}});
}

void UnsyncedNames::FolderCommitted(const std::string& name) {
  const std::string folder = FolderOf(name);
  // Every change in that folder is settled, whichever file was named; erasing a folder that a
  // change does not hold does nothing.
  for (Change& c : changes_) c.folders.erase(folder);
  changes_.erase(std::remove_if(changes_.begin(), changes_.end(),
                                [](const Change& c) { return c.folders.empty(); }),
                 changes_.end());
}

void UnsyncedNames::Undo(FileSystem& inner) {
  // After creating "/a" and renaming it to "/b", the rename must go back first, or Remove would
  // look for "/a" too early.
  for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
    switch (it->kind) {
      case Kind::kCreated:
        (void)inner.Remove(it->name);  // refused (made read-only since): it stays
        break;
      case Kind::kRemoved:
        // If Create fails, the contents are dropped and the older changes are still undone.
        if (auto f = inner.Create(it->name); f.ok()) {
          (void)f.value->WriteAt(0, it->bytes.data(), it->bytes.size());  // memory or a test folder
        }
        break;
      case Kind::kRenamed:
        (void)inner.Rename(it->name, it->from);  // refused: the new name stays
        break;
    }
  }
  // Refused changes are forgotten too, so a second Undo does not retry them.
  changes_.clear();
}

}  // namespace termello::platform
