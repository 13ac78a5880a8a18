// Choosing an existing database: the directory list and the recent list.
#include "shell/choose_database.hpp"

#include <string>

#include "platform/cp437.hpp"
#include "platform/file_system.hpp"
#include "shell/date_time_line.hpp"
#include "shell/message_boxes.hpp"
#include "shell/open_database.hpp"
#include "shell/option_file.hpp"
#include "shell/program_exit.hpp"
#include "shell/recent_list.hpp"
#include "toolkit/directory_list.hpp"
#include "toolkit/status.hpp"

namespace termello::shell {

using platform::Cp437;

namespace {
// The template of new databases in the current directory. Opened as a database it would get the
// placeholder record and its index, and every new database would start as a copy of that.
bool IsTemplate(std::string_view file) {
  const std::string cwd = platform::Files().CurrentDirectory();
  return platform::Files().Resolve(file) == platform::Files().Resolve(cwd + "/Start.dat");
}

void OpenChosen(std::string_view file) {
  if (IsTemplate(file)) {
    ShowHint(0, Cp437("^ Start.dat ist die Vorlage für neue Datenbanken^ und wird nicht geöffnet !"));
    return;
  }
  ReadOptionFile(file);
  std::string engineName, displayName;
  if (EngineNameOf(file, engineName, displayName)) WorkWithDatabase(engineName, displayName);
}
}  // namespace

void ChooseExistingDatabase() {
  DatabaseSelection& sel = Selection();
  const std::string cwd = platform::Files().CurrentDirectory();
  sel.CurrentDir = (cwd == "/" ? "" : cwd) + "/*.dat";
  std::string result;
  {
    toolkit::DirectoryList list;
    const int status = list.Init({20, 7, 60, 18}, "", sel.CurrentDir);
    if (status == toolkit::status::kFileNotFound) {
      // A current directory that cannot be listed is a file problem, not a broken program.
      FileOpenHint(sel.CurrentDir);
      return;
    }
    if (status != toolkit::status::kOk) FatalStatus(Cp437("Init von PickList gescheitert, Status = "), status);
    InstallHooks(list.Commands());
    list.Draw();
    list.Run();
    list.Erase();
    result = list.Result();
  }
  if (result == toolkit::DirectoryList::kCancelled) return;
  if (IsTemplate(result)) {
    OpenChosen(result);  // only its hint
    return;
  }
  sel.ChosenDbName = result;
  AddToRecentList(sel.ChosenDbName);
  OpenChosen(sel.ChosenDbName);
}

void ChooseRecentDatabase() {
  DatabaseSelection& sel = Selection();
  sel.ChosenDbName = PickRecentDatabase();
  if (sel.ChosenDbName == "\\" || !platform::Files().Exists(sel.ChosenDbName)) return;
  OpenChosen(sel.ChosenDbName);
}

}  // namespace termello::shell
