// Choosing an existing database: the directory list and the recent list.
#include "shell/choose_database.hpp"

#include <cctype>
#include <string>
#include <vector>

#include "isam/rebuild_save.hpp"
#include "platform/cp437.hpp"
#include "platform/file_system.hpp"
#include "platform/forwarding_file_system.hpp"
#include "shell/date_time_line.hpp"
#include "shell/message_boxes.hpp"
#include "shell/open_database.hpp"
#include "shell/option_file.hpp"
#include "shell/program_exit.hpp"
#include "shell/recent_list.hpp"
#include "shell/session.hpp"
#include "toolkit/directory_list.hpp"
#include "toolkit/status.hpp"

namespace termello::shell {

using platform::Cp437;

namespace {

bool HasExtension(std::string_view name, std::string_view ext) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || name.size() - dot - 1 != ext.size()) return false;
  for (std::size_t i = 0; i < ext.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(name[dot + 1 + i])) != ext[i]) return false;
  return true;
}

// What the directory list sees: beside the files, a database whose rebuild was cut off after it
// set the data file aside and before it made the new one, under the data file's name. Its save
// file holds it; choosing it opens it, and the opening takes the rebuild up again.
class CutOffRebuildsListed final : public platform::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  platform::DosResult<std::vector<platform::DirEntry>> List(std::string_view dir) const override {
    auto listed = ForwardingFileSystem::List(dir);
    if (!listed.ok()) return listed;
    const std::string prefix = dir.empty() ? std::string() : std::string(dir) + (dir.back() == '/' ? "" : "/");
    std::vector<platform::DirEntry> saved;
    for (const platform::DirEntry& e : listed.value) {
      if (e.isDirectory || !HasExtension(e.name, "SAV")) continue;
      const std::string data = e.name.substr(0, e.name.rfind('.')) + ".DAT";
      if (!Exists(prefix + data) && isam::RebuildCutOff(platform::Files(), prefix + data)) saved.push_back({data, false, e.size});
    }
    listed.value.insert(listed.value.end(), saved.begin(), saved.end());
    return listed;
  }
};

// The template of new databases in the current directory. Opened as a database it would get the
// placeholder record and its index, and every new database would start as a copy of that.
bool IsTemplate(std::string_view file) {
  const std::string cwd = platform::Files().CurrentDirectory();
  return platform::Files().Resolve(file) == platform::Files().Resolve(cwd + "/Start.dat");
}

void OpenChosen(Session& session, std::string_view file) {
  if (IsTemplate(file)) {
    ShowHint(session, 0, Cp437("^ Start.dat ist die Vorlage für neue Datenbanken^ und wird nicht geöffnet !"));
    return;
  }
  ReadOptionFile(session, file);
  std::string engineName, displayName;
  if (EngineNameOf(session, file, engineName, displayName)) WorkWithDatabase(session, engineName, displayName);
}
}  // namespace

void ChooseExistingDatabase(Session& session) {
  DatabaseSelection& sel = session.selection;
  const std::string cwd = platform::Files().CurrentDirectory();
  sel.CurrentDir = (cwd == "/" ? "" : cwd) + "/*.dat";
  std::string result;
  {
    CutOffRebuildsListed view(platform::Files());
    toolkit::DirectoryList list;
    const int status = list.Init({20, 7, 60, 18}, "", sel.CurrentDir, view);
    if (status == toolkit::status::kFileNotFound) {
      // A current directory that cannot be listed is a file problem, not a broken program.
      FileOpenHint(session, sel.CurrentDir);
      return;
    }
    if (status != toolkit::status::kOk) {
      AskForEndStatus(session, Cp437("Init von PickList gescheitert, Status = "), status);
      return;
    }
    InstallHooks(session, list.Commands());
    list.Draw();
    list.Run();
    list.Erase();
    result = list.Result();
  }
  if (result == toolkit::DirectoryList::kCancelled) return;
  if (IsTemplate(result)) {
    OpenChosen(session, result);  // only its hint
    return;
  }
  sel.ChosenDbName = result;
  AddToRecentList(session, sel.ChosenDbName);
  OpenChosen(session, sel.ChosenDbName);
}

void ChooseRecentDatabase(Session& session) {
  DatabaseSelection& sel = session.selection;
  sel.ChosenDbName = PickRecentDatabase(session);
  if (sel.ChosenDbName == "\\" || !DatabaseExists(sel.ChosenDbName)) return;
  OpenChosen(session, sel.ChosenDbName);
}

}  // namespace termello::shell
