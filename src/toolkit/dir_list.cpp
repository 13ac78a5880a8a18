// The directory list: reading a directory through the file system, DOS wildcards, changing
// directories inside the list.
#include "toolkit/dir_list.hpp"

#include <algorithm>

#include "platform/cp437.hpp"
#include "toolkit/hot_key.hpp"
#include "toolkit/status.hpp"

namespace termello::toolkit {

namespace {
bool SameChar(char a, char b) {
  // The casts keep characters above 127 from turning negative where char is signed.
  return UpCase(static_cast<std::uint8_t>(a)) == UpCase(static_cast<std::uint8_t>(b));
}

bool Match(std::string_view n, std::string_view p) {
  // Iterative wildcard match with one back-tracking point for the last "*".
  std::size_t i = 0, j = 0, star = std::string_view::npos, mark = 0;
  while (i < n.size()) {
    if (j < p.size() && (p[j] == '?' || (p[j] != '*' && SameChar(p[j], n[i])))) {
      ++i;
      ++j;
    } else if (j < p.size() && p[j] == '*') {
      // The star first stands for nothing; star and mark remember where to resume if that fails.
      star = j++;
      mark = i;
    } else if (star != std::string_view::npos) {
      // The last star takes one more character and the rest is tried again. For "aab" and "*ab",
      // 'a' matches, then 'a' fails against 'b'; i goes back to 1 and "ab" fits.
      j = star + 1;
      i = ++mark;
    } else {
      return false;
    }
  }
  while (j < p.size() && p[j] == '*') ++j;
  // Only stars may be left over: "a" does not match "a?", since "?" needs a character.
  return j == p.size();
}

bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return UpCase(static_cast<std::uint8_t>(x)) < UpCase(static_cast<std::uint8_t>(y));
  });
}

// Directory without a trailing separator ("/" stays).
std::string Parent(const std::string& dir) {
  const auto cut = dir.find_last_of('/');
  // "/home/x" gives "/home"; "/home" has its only separator at 0 and gives "/".
  if (cut == std::string::npos || cut == 0) return "/";
  return dir.substr(0, cut);
}

std::string Join(const std::string& dir, const std::string& name) {
  // The root already ends in the separator; without this case the path would start with "//".
  return dir == "/" ? "/" + name : dir + "/" + name;
}
}  // namespace

bool MatchesDosPattern(std::string_view name, std::string_view pattern) {
  // Match would demand a dot for "*.*" and so drop names such as "README".
  if (pattern == "*.*" || pattern == "*") return true;
  return Match(name, pattern);
}

// A throwaway list tests the rectangle, and the members are set only when that works. The file
// system is kept as a pointer, so it must outlive this object.
int DirectoryList::Init(const Rect& inside, const ListColours& colours, platform::FileSystem& fs) {
  PickList probe;
  const int s = probe.Init(inside, kSingleFrame, colours, {std::string(" ")});
  if (s != status::kOk) return s;
  inside_ = inside;
  colours_ = colours;
  fs_ = &fs;
  return status::kOk;
}

std::vector<DirectoryList::Entry> DirectoryList::Entries(const std::string& dir,
                                                         std::string_view pattern) const {
  std::vector<Entry> files, dirs;
  if (fs_ != nullptr) {
    auto listed = fs_->List(dir);
    if (listed.ok())
      for (const auto& e : listed.value) {
        // Directories skip the pattern, so the user can still change into them under "*.dat". The
        // name keeps its form on disk for building paths; only the shown text is CP437.
        if (e.isDirectory)
          dirs.push_back(Entry{"[" + platform::Utf8ToCp437(e.name) + "]", e.name, true});
        else if (MatchesDosPattern(e.name, pattern))
          files.push_back(Entry{platform::Utf8ToCp437(e.name), e.name, false});
      }
  }
  const auto byName = [](const Entry& a, const Entry& b) { return LessNoCase(a.name, b.name); };
  std::sort(files.begin(), files.end(), byName);
  std::sort(dirs.begin(), dirs.end(), byName);
  // Added after the sort so that it stays last.
  if (dir != "/") dirs.push_back(Entry{"[..]", "..", true});
  files.insert(files.end(), dirs.begin(), dirs.end());
  return files;
}

std::string DirectoryList::Run(std::string_view mask) {
  // A single backslash. It cannot be mistaken for a chosen file, because a path from Join contains
  // "/".
  const std::string cancelled = "\\";
  if (fs_ == nullptr) return cancelled;
  std::string m(mask);
  if (m.size() >= 2 && m[1] == ':') m.erase(0, 2);
  std::replace(m.begin(), m.end(), '\\', '/');
  std::string pattern = m, dir;
  const auto cut = m.find_last_of('/');
  if (cut != std::string::npos) {
    pattern = m.substr(cut + 1);
    dir = m.substr(0, cut);
    if (dir.empty()) dir = "/";
  }
  if (pattern.empty()) pattern = "*.*";
  // Work with the host path of the directory, so that ".." and joins are plain string steps.
  dir = dir.empty() ? fs_->CurrentDirectory() : fs_->Resolve(dir);
  // Parent and Join expect no trailing separator, except for the root itself.
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();

  // Each round builds a new list for dir. The loop ends with a chosen file, a cancel or a failed
  // Init; choosing a directory only changes dir.
  for (;;) {
    const std::vector<Entry> entries = Entries(dir, pattern);
    std::vector<std::string> shown;
    for (const auto& e : entries) shown.push_back(e.shown);
    PickList list;
    // An empty root has no "[..]" either, so a blank line stands in for the entries.
    if (list.Init(inside_, kSingleFrame, colours_, shown.empty() ? std::vector<std::string>{" "} : shown) !=
        status::kOk)
      return cancelled;
    list.Commands() = commands_;
    list.helpTopic = helpTopic;
    std::string header = " " + platform::Utf8ToCp437(dir) + " ";
    const auto room = static_cast<std::size_t>(std::max(inside_.Width() - 2, 1));
    // Keeps the end of the path: with room 30 and a header of 50, substr(24) leaves 26 characters,
    // and " ..." makes 30.
    if (header.size() > room) header = " ..." + header.substr(header.size() - room + 4);
    list.SetHeader(header);
    const int cmd = list.Run();
    if (cmd != kCmdSelect) return cancelled;
    // The blank line was chosen; it has no entry to index, so the list is shown again.
    if (entries.empty()) continue;
    // Choice counts from 1, and shown has the same order as entries.
    const Entry& e = entries[static_cast<std::size_t>(list.Choice() - 1)];
    if (!e.isDirectory) return Join(dir, e.name);
    dir = e.name == ".." ? Parent(dir) : Join(dir, e.name);
  }
}

}  // namespace termello::toolkit
