// Making a new database from the template.
#include "shell/new_database.hpp"

#include <array>

#include "platform/cp437.hpp"
#include "platform/file_system.hpp"
#include "shell/input_boxes.hpp"
#include "shell/message_boxes.hpp"
#include "shell/new_database_name.hpp"
#include "shell/open_database.hpp"
#include "shell/option_file.hpp"
#include "shell/program_exit.hpp"
#include "shell/recent_list.hpp"
#include "shell/session.hpp"
#include "shell/whole_name.hpp"

namespace termello::shell {

using platform::Cp437;

namespace {
constexpr std::size_t kBlock = 256;

// The name without its extension (everything from the last "."; a name may hold points of its
// own, as the engine takes them).
std::string_view BaseOf(std::string_view name) { return name.substr(0, name.rfind('.')); }

std::string InCurrentDir(std::string_view name) {
  const std::string cwd = platform::Files().CurrentDirectory();
  return (cwd == "/" ? "" : cwd) + "/" + std::string(name);
}
}  // namespace

std::string AskNewDbName(Session& session) {
  return AskFileName(session, 0, Cp437(" > Neue Datenbank < "), Cp437(" ANLEGEN "), Cp437(">"), 13, 32);
}

TemplateCopy CopyTemplateTo(std::string_view target) {
  platform::FileSystem& fs = platform::Files();
  auto in = fs.Open(kTemplateFile, platform::OpenMode::kRead);
  if (!in.ok()) return {TemplateCopy::kNoTemplate, in.error};
  auto out = fs.Create(target);
  if (!out.ok()) return {TemplateCopy::kNotMade, out.error};
  std::array<char, kBlock> block;
  std::uint64_t pos = 0;
  TemplateCopy result{TemplateCopy::kMade, platform::dos::kOk};
  const auto fail = [&result](TemplateCopy::Outcome outcome, platform::DosError error) {
    result = {outcome, error == platform::dos::kOk ? platform::dos::kWriteFault : error};
  };
  for (;;) {
    const auto r = in.value->ReadAt(pos, block.data(), block.size());
    if (!r.ok()) {
      fail(TemplateCopy::kNoTemplate, r.error);
      break;
    }
    if (r.value == 0) break;
    const auto w = out.value->WriteAt(pos, block.data(), r.value);
    if (!w.ok() || w.value != r.value) {
      // A short write is a full disk.
      fail(TemplateCopy::kNotMade, w.ok() ? platform::dos::kDiskFull : w.error);
      break;
    }
    pos += r.value;
  }
  if (result.ok()) {
    if (const platform::DosError e = out.value->Sync(); e != platform::dos::kOk) fail(TemplateCopy::kNotMade, e);
  }
  if (result.ok()) {
    if (const platform::DosError e = out.value->Close(); e != platform::dos::kOk) fail(TemplateCopy::kNotMade, e);
  }
  out.value.reset();
  // The new name is committed with its folder, or a power cut could take the database away
  // with the records stored in it afterwards.
  if (result.ok()) {
    if (const platform::DosError e = fs.SyncDirectory(target); e != platform::dos::kOk) fail(TemplateCopy::kNotMade, e);
  }
  if (!result.ok()) {
    // Half a data file would stop the engine at the opening; no file lets it offer a new one.
    // Where even the remove fails, the opening reports what it finds.
    (void)fs.Remove(target);
    return result;
  }
  // The date and the cleared attributes are for the user's eyes; the copy works without them.
  if (const auto t = fs.GetFileTime(kTemplateFile); t.ok()) (void)fs.SetFileTime(target, t.value);
  (void)fs.SetAttributes(target, 0);
  return result;
}

bool CopyTemplate(std::string_view target) { return CopyTemplateTo(target).ok(); }

bool CheckNewDbName(Session& session) {
  DatabaseSelection& sel = session.selection;
  platform::FileSystem& fs = platform::Files();
  sel.CurrentDir = fs.CurrentDirectory();
  const std::string name = WithDatExtension(sel.NewDbName);
  sel.NewDbName = name;
  // Refused before anything is made: a database whose files were made and whose name was then
  // refused left its files behind.
  if (const std::string hint = RefusedNameHint(name); !hint.empty()) {
    ShowHint(session, 0, hint);
    return false;
  }
  if (!EngineCanName(InCurrentDir(name))) {
    TooLongHint(session, InCurrentDir(name));
    return false;
  }
  if (fs.DirectoryExists(name)) {
    ShowHint(session, 0, FolderHint(name));
    return false;
  }
  if (fs.Exists(name)) {
    if (AskYesNo(session, 0, WholeNameInLines(Cp437("^ Datenbank: "), name, Cp437(" besteht schon !^^ Überschreiben ?")),
                 false, 63) != toolkit::Answer::kJa)
      return false;
    const std::string index = std::string(BaseOf(name)) + ".IX";
    // The old records go with the old index: a template that cannot be copied must not bring
    // them back at the next opening, and an old index must not stay beside the new data file.
    // A read-only data file is made writable first; where that fails, so does the remove.
    (void)fs.SetAttributes(name, 0);
    if ((fs.Exists(index) && fs.Remove(index) != platform::dos::kOk) || fs.Remove(name) != platform::dos::kOk) {
      ShowHint(session, 0, WholeNameInLines(Cp437("^ Datenbank: "), name, Cp437(" konnte NICHT^ überschrieben werden !")));
      return false;
    }
  }
  // Without a template the opening offers to create the data file; a file the system refuses
  // is told here, with its reason, before a recent-list entry or an option file names it.
  const TemplateCopy copy = CopyTemplateTo(InCurrentDir(name));
  if (copy.outcome == TemplateCopy::kNotMade) {
    ShowHint(session, 0, NotCreatedHint(name, copy.error));
    return false;
  }
  return true;
}

void CreateNewDatabase(Session& session) {
  DatabaseSelection& sel = session.selection;
  sel.CurrentDir = platform::Files().CurrentDirectory();
  std::string name = AskNewDbName(session);
  if (name == ".DAT") name = "Termello.DAT";
  if (name == "\\") return;
  sel.NewDbName = name;
  if (!CheckNewDbName(session)) return;
  const std::string full = InCurrentDir(sel.NewDbName);
  sel.NewDbName = full;
  AddToRecentList(session, full);
  CreateOptionFile(session, full);
  if (EndAskedFor(session)) return;
  ReadOptionFile(session, full);
  std::string engineName, displayName;
  if (EngineNameOf(session, full, engineName, displayName)) WorkWithDatabase(session, engineName, displayName);
}

}  // namespace termello::shell
