// Making a new database from the template.
#include "shell/new_database.hpp"

#include <array>

#include "platform/cp437.hpp"
#include "platform/file_system.hpp"
#include "shell/input_boxes.hpp"
#include "shell/message_boxes.hpp"
#include "shell/open_database.hpp"
#include "shell/option_file.hpp"
#include "shell/recent_list.hpp"

namespace termello::shell {

using platform::Cp437;

namespace {
constexpr std::size_t kBlock = 256;

// The name without its extension (everything from the first ".").
std::string_view BaseOf(std::string_view name) { return name.substr(0, name.find('.')); }

std::string InCurrentDir(std::string_view name) {
  const std::string cwd = platform::Files().CurrentDirectory();
  return (cwd == "/" ? "" : cwd) + "/" + std::string(name);
}
}  // namespace

std::string AskNewDbName() {
  return AskFileName(0, Cp437(" > Neue Datenbank < "), Cp437(" ANLEGEN "), Cp437(">"), 13, 32);
}

bool CopyTemplate(std::string_view target) {
  platform::FileSystem& fs = platform::Files();
  auto in = fs.Open(kTemplateFile, platform::OpenMode::kRead);
  if (!in.ok()) return false;
  auto out = fs.Create(target);
  if (!out.ok()) return false;
  std::array<char, kBlock> block;
  std::uint64_t pos = 0;
  bool ok = true;
  for (;;) {
    const auto r = in.value->ReadAt(pos, block.data(), block.size());
    if (!r.ok()) {
      ok = false;
      break;
    }
    if (r.value == 0) break;
    const auto w = out.value->WriteAt(pos, block.data(), r.value);
    if (!w.ok() || w.value != r.value) {
      ok = false;
      break;
    }
    pos += r.value;
  }
  if (ok && out.value->Sync() != platform::dos::kOk) ok = false;
  if (ok && out.value->Close() != platform::dos::kOk) ok = false;
  out.value.reset();
  // The new name is committed with its folder, or a power cut could take the database away
  // with the records stored in it afterwards.
  if (ok && fs.SyncDirectory(target) != platform::dos::kOk) ok = false;
  if (!ok) {
    // Half a data file would stop the engine at the opening; no file lets it offer a new one.
    // Where even the remove fails, the opening reports what it finds.
    (void)fs.Remove(target);
    return false;
  }
  // The date and the cleared attributes are for the user's eyes; the copy works without them.
  if (const auto t = fs.GetFileTime(kTemplateFile); t.ok()) (void)fs.SetFileTime(target, t.value);
  (void)fs.SetAttributes(target, 0);
  return true;
}

bool CheckNewDbName() {
  DatabaseSelection& sel = Selection();
  platform::FileSystem& fs = platform::Files();
  sel.CurrentDir = fs.CurrentDirectory();
  std::string name = sel.NewDbName;
  const std::size_t dot = name.find('.');
  const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1, 3);
  if (ext != "Dat") name = std::string(BaseOf(name.substr(name.find_last_of("\\/") + 1))) + ".Dat";
  sel.NewDbName = name;
  // Refused before anything is made: a database whose files were made and whose name was then
  // refused left its files behind.
  if (!EngineCanName(InCurrentDir(name))) {
    TooLongHint(InCurrentDir(name));
    return false;
  }
  if (fs.Exists(name)) {
    if (!AskYesNo(0, NameInLine(Cp437("^ Datenbank: "), name, Cp437(" besteht schon !^^ Überschreiben ?")), false,
                  63))
      return false;
    const std::string index = std::string(BaseOf(name)) + ".IX";
    // The old records go with the old index: a template that cannot be copied must not bring
    // them back at the next opening, and an old index must not stay beside the new data file.
    // A read-only data file is made writable first; where that fails, so does the remove.
    (void)fs.SetAttributes(name, 0);
    if ((fs.Exists(index) && fs.Remove(index) != platform::dos::kOk) || fs.Remove(name) != platform::dos::kOk) {
      ShowHint(0, NameInLine(Cp437("^ Datenbank: "), name, Cp437(" konnte NICHT^ überschrieben werden !")));
      return false;
    }
  }
  CopyTemplate(InCurrentDir(name));
  return true;
}

void CreateNewDatabase() {
  DatabaseSelection& sel = Selection();
  sel.CurrentDir = platform::Files().CurrentDirectory();
  std::string name = AskNewDbName();
  if (name == ".DAT") name = "Termello.DAT";
  if (name == "\\") return;
  sel.NewDbName = name;
  if (!CheckNewDbName()) return;
  const std::string full = InCurrentDir(sel.NewDbName);
  sel.NewDbName = full;
  AddToRecentList(full);
  CreateOptionFile(full);
  ReadOptionFile(full);
  std::string engineName, displayName;
  if (EngineNameOf(full, engineName, displayName)) WorkWithDatabase(engineName, displayName);
}

}  // namespace termello::shell
