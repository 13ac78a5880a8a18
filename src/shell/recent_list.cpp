// LastDBs.Txt: reading between the marks, putting a name on top, and the pick list over it.
#include "shell/recent_list.hpp"

#include <algorithm>

#include "platform/cp437.hpp"
#include "platform/dos_name.hpp"
#include "platform/file_system.hpp"
#include "shell/date_time_line.hpp"
#include "shell/file_routines.hpp"
#include "shell/message_boxes.hpp"
#include "shell/option_file.hpp"
#include "shell/program_exit.hpp"
#include "shell/session.hpp"
#include "toolkit/pick_list.hpp"
#include "toolkit/status.hpp"

namespace termello::shell {

using platform::Cp437;

namespace {
constexpr std::string_view kStartMark = "*A";
constexpr std::string_view kEndMark = "*E";
constexpr std::size_t kKept = 5;  // lines read after the start mark
constexpr std::size_t kListWidth = 33;  // columns 30 to 62

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(platform::DosUpper(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace


void AddToRecentList(Session& session, std::string_view nameIn) {
  const std::string name(nameIn);
  const std::string file(kRecentFile);
  if (!platform::Files().Exists(file)) {
    WriteTextLines(session, file, {std::string(kStartMark), name, std::string(kEndMark)});
    return;
  }
  TextLineReader reader;
  if (!reader.Open(file)) {
    FileOpenHint(session, file);
    return;
  }
  std::vector<std::string> read;
  std::string line;
  reader.Next(line);  // the start mark
  while (read.size() < kKept && reader.Next(line)) read.push_back(line);
  if (reader.ReadFailed()) {
    // Rewriting from a part of the list would lose the rest of it.
    FileOpenHint(session, file);
    return;
  }
  // Names are DOS names: the directory list spells a file as the disk does, Neu as it was typed,
  // and the engine respells the data file it rebuilds; one database must not stand twice on top.
  if (!read.empty() && platform::SameDosName(read.front(), name)) return;
  // The last line read is the end mark, or the oldest name when five were read.
  if (!read.empty()) read.pop_back();
  std::vector<std::string> lines{std::string(kStartMark), name};
  lines.insert(lines.end(), read.begin(), read.end());
  lines.emplace_back(kEndMark);
  WriteTextLines(session, file, lines);
}

void ReadMarkedSection(Session& session, std::string_view fileName, std::string_view startMark, std::string_view endMark,
                       bool fixedWidth) {
  RecentEntries& r = session.recent;
  r.entries.clear();
  r.columnWidth = fixedWidth ? 40 : 0;
  TextLineReader reader;
  if (!reader.Open(fileName)) {
    FileOpenHint(session, fileName);
    return;
  }
  std::string line;
  bool found = false;
  while (reader.Next(line))
    if (line == startMark) {
      found = true;
      break;
    }
  if (reader.ReadFailed()) {
    FileOpenHint(session, fileName);
    return;
  }
  if (!found) {
    ShowHint(session, 0, Cp437("StartMarke NICHT^gefunden !"));
    return;
  }
  while (r.entries.size() < kMaxMarkedEntries && reader.Next(line) && line != endMark)
    r.entries.emplace_back(line);
  if (reader.ReadFailed()) {
    r.entries.clear();
    FileOpenHint(session, fileName);
    return;
  }
  if (!fixedWidth)
    for (const auto& e : r.entries) r.columnWidth = std::max(r.columnWidth, static_cast<int>(e.size()));
}

std::string PickRecentDatabase(Session& session) {
  const std::string cancelled = "\\";
  if (!platform::Files().Exists(kRecentFile)) return cancelled;
  ReadMarkedSection(session, kRecentFile, kStartMark, kEndMark, true);
  RecentEntries& r = session.recent;
  // A list without entries (a damaged or emptied file) has nothing to pick.
  if (r.entries.empty()) return cancelled;
  std::vector<std::string> items;
  for (const auto& e : r.entries) {
    // The list is narrower than its column: a long name shows its end, which tells the
    // databases of one deep folder apart.
    // The entry goes back to the files as stored; only what is shown is made readable.
    std::string shown = Upper(TailShown(platform::ShownName(e), std::min<std::size_t>(r.columnWidth, kListWidth)));
    shown.resize(static_cast<std::size_t>(r.columnWidth), ' ');
    items.push_back(std::move(shown));
  }
  toolkit::PickList list;
  const int status = list.Init({30, 7, 62, 12}, toolkit::kSingleFrame, toolkit::StandardListColours(),
                               std::move(items));
  if (status != toolkit::status::kOk) {
    AskForEndStatus(session, Cp437("Init von PickList gescheitert, Status = "), status);
    return cancelled;
  }
  list.SetHeader(Cp437(" > Zuletzt... < "));
  InstallHooks(session, list.Commands());
  if (r.remembered >= 1 && r.remembered <= list.Count()) list.SetChoice(r.remembered);
  list.Draw();
  const int command = list.Run();
  list.Erase();
  if (command != toolkit::kCmdSelect) return cancelled;
  r.remembered = list.Choice();
  return r.entries[static_cast<std::size_t>(list.Choice() - 1)];
}

}  // namespace termello::shell
