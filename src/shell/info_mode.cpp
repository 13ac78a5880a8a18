// Info mode's two runs: on the screen and for a script (see info_mode.hpp).
#include "shell/info_mode.hpp"

#include <string>

#include "analyses/aktuelle_termine.hpp"
#include "analyses/aktuelle_termine_window.hpp"
#include "isam/engine.hpp"
#include "isam/error_numbers.hpp"
#include "isam/fileblock.hpp"
#include "isam/object_errors.hpp"
#include "isam/retry_rule.hpp"
#include "platform/cp437.hpp"
#include "platform/dos_name.hpp"
#include "platform/file_system.hpp"
#include "records/record_browser.hpp"
#include "records/termin_satz.hpp"
#include "shell/analysis_hooks.hpp"
#include "shell/message_boxes.hpp"
#include "shell/names_file.hpp"
#include "shell/open_database.hpp"
#include "shell/program_exit.hpp"
#include "shell/session.hpp"
#include "shell/unattended_terminal.hpp"
#include "toolkit/screen.hpp"

namespace termello::shell {

using platform::Cp437;

namespace {

constexpr std::uint16_t kRetryLimit = 32;  // as the opening gives every fileblock

// A database with nothing but its header gets the record a new database is shown with, unless
// its files can only be read: it then simply has nothing due.
bool AddPlaceholderIfEmpty(Session& session, isam::Fileblock& fb) {
  const std::int32_t length = fb.FileLen();
  if (length != 1) return length > 1;
  if (ReadOnlyFiles(session)) return true;
  if (fb.ClearRecord() != 0) return false;
  records::FillPlaceholder(fb.Record());
  return fb.AddRecord() == 0;
}

unsigned LastEngineNumber(Session& session) {
  const isam::Engine* engine = DatabaseEngine(session);
  const isam::ErrorEntry* e = engine != nullptr ? engine->ErrorList().Highest() : nullptr;
  return isam::DisplayedNumber(e != nullptr ? e->number : isam::ErrorNumber{0});
}

void WriteLine(platform::TextOut& out, std::string_view cp437) {
  out.Write(platform::Cp437ToUtf8(cp437) + '\n');
  (void)out.Flush();  // a message that cannot be written has nowhere else to go
}

// A line of the list into the stream's buffer: a flush per line would be a write per line, so
// the list is flushed once, at its end.
void PutListLine(platform::TextOut& out, std::string_view cp437) { out.Write(platform::Cp437ToUtf8(cp437) + '\n'); }

// Only the rebuild of an index loses nothing when nobody is asked; everything else is a Nein, and
// so is the rebuild when a folder stands in a file's place (it could not make the file).
isam::RetryQuestion AnswerForScript(const std::string& dataName) {
  return [dataName](std::string_view /*name*/, std::uint8_t kind) {
    return kind == isam::question::kIndexDefective && FolderInPlaceOfAFile(dataName).empty();
  };
}

// While the script's run lasts: the engine's stop writes "Fehler: " and its dump to the error
// stream (standard output holds nothing but the list), then ends the program with exit code 1;
// a stop that only ends the opening (StopExcusedWhileOpening) is left to the list to report.
class ScriptStop {
 public:
  ScriptStop(Session& session, isam::Engine& engine, platform::TextOut& err) : engine_(engine) {
    engine_.SetDumpSink([&err](std::string_view line) { WriteLine(err, line); });
    engine_.SetStopHandler([this, &session, &err] {
      // The end of an opening the list reports itself (a folder in a file's place, ...).
      if (StopExcusedWhileOpening(session)) return;
      WriteLine(err, "Fehler: " + std::to_string(LastEngineNumber(session)));
      isam::Stop(engine_);  // the engine's own stop: the dump, exit code 1
    });
  }
  ~ScriptStop() {
    engine_.SetStopHandler({});
    engine_.SetDumpSink({});
  }
  ScriptStop(const ScriptStop&) = delete;
  ScriptStop& operator=(const ScriptStop&) = delete;

 private:
  isam::Engine& engine_;
};

// The list of the open database for the script; the exit code.
int ListForScript(Session& session, isam::Fileblock& fb, platform::TextOut& out, platform::TextOut& err) {
  const bool opened = fb.SetRetryQuestion(AnswerForScript(fb.DataName()), kRetryLimit) == 0 &&
                      OpenDatabaseFiles(session, fb) == FilesOpening::kOpen;
  if (fb.MissingSlots() > 0) {
    // The rebuild kept what was left; a list without the lost records would read as the whole one.
    WriteLine(err, std::string(platform::Cp437("Fehler: die Daten-Datei ist kürzer, als ihr Kopf angibt: ")) +
                       std::to_string(fb.MissingSlots()) + std::string(platform::Cp437(" Datensätze fehlen")));
    return 1;
  }
  if (!opened || !AddPlaceholderIfEmpty(session, fb)) {
    if (const std::string folder = FolderInPlaceOfAFile(fb.DataName()); !folder.empty()) {
      WriteLine(err, std::string(platform::Cp437("Fehler: an Stelle der Datei ")) + folder +
                         std::string(platform::Cp437(" steht ein Ordner")));
      return 1;
    }
    WriteLine(err, "Fehler: " + std::to_string(LastEngineNumber(session)));
    return 1;
  }
  const analyses::DueList due = analyses::CollectDue(fb, records::TodayDayNumber(session.Clock()));
  if (due.end == analyses::WalkEnd::kReadFailed) {
    // Half a list would read as the whole one: nothing is listed.
    WriteLine(err, "Fehler: " + std::to_string(LastEngineNumber(session)));
    return 1;
  }
  for (const analyses::DueEntry& e : due.entries) {
    PutListLine(out, analyses::PlainDueLine(session.records.names, e));
    if (!out.Good()) break;
  }
  // A list that did not arrive whole (a full disk, a reader gone) must not pass for one.
  if (!out.Flush()) {
    WriteLine(err, Cp437("Fehler: die Ausgabe konnte nicht geschrieben werden"));
    return 1;
  }
  return 0;
}

// The folder part of a name, with its separator ("" for a bare name).
std::string_view FolderOf(std::string_view name) {
  const std::size_t sep = name.find_last_of("\\/:");
  return sep == std::string_view::npos ? std::string_view() : name.substr(0, sep + 1);
}

// Reads the names of the current folder, as every start does; a login script often runs
// elsewhere, and then the names kept beside the database are the pupil's. The planner writes the
// file in its own spelling, so it is looked for as written: a login script's start reads no
// folder for it.
void ReadInfoNamesFile(Session& session, std::string_view dbName) {
  if (!platform::Files().ExistsAsWritten(kNamesFileName)) {
    const std::string beside = std::string(FolderOf(dbName)) + std::string(kNamesFileName);
    if (!FolderOf(dbName).empty() && platform::Files().ExistsAsWritten(beside)) {
      (void)ReadNamesFile(session, false, beside);  // its hint has told a failure; the built-in names stay
      return;
    }
  }
  (void)ReadNamesFile(session, false);  // its hint has told a failure; the built-in names stay
}

}  // namespace

bool InfoDatabaseExists(std::string_view dbName) { return !dbName.empty() && DatabaseExists(dbName); }

std::string MissingDatabaseMessage(std::string_view dbName) {
  return platform::Cp437ToUtf8(platform::Cp437("Datenbank nicht gefunden: ")) + platform::HostSpelling(dbName);
}

bool RunInfoMode(Session& session, std::string_view dbName) {
  ReadInfoNamesFile(session, dbName);
  OpenDatabase(session, dbName, platform::ShownName(dbName));
  FilesOpening opened = FilesOpening::kFailed;
  if (isam::Fileblock* fb = Database(session)) {
    // The files open here, which is where the engine asks about a missing index or file.
    opened = OpenDatabaseFiles(session, *fb);
    if (opened == FilesOpening::kOpen && !AddPlaceholderIfEmpty(session, *fb)) opened = FilesOpening::kFailed;
    if (opened == FilesOpening::kFailed) ShowHint(session, 0, FailedOpeningHint(session));
    if (opened == FilesOpening::kOpen) {
      analyses::AktuelleTermine(session.records, *fb, AnalysesEnvironment(session));
    }
  }
  CloseDatabase(session);
  if (opened == FilesOpening::kRebuildDeclined) ShowHint(session, 0, UnusableWithoutRebuildHint(session));
  return opened == FilesOpening::kOpen;
}

int RunInfoModeForScript(Session& session, std::string_view dbName, std::ostream& out, std::ostream& err) {
  platform::StreamOut o(out), e(err);
  return RunInfoModeForScript(session, dbName, o, e);
}

int RunInfoModeForScript(Session& session, std::string_view dbName, platform::TextOut& out, platform::TextOut& err) {
  UnattendedTerminal terminal(err);
  toolkit::Install(terminal, terminal.Rows());
  int code = 1;
  {
    const ScriptStop stop(session, *DatabaseEngine(session), err);
    // A names file that cannot be read leaves the built-in names; its hint goes to `err`.
    ReadInfoNamesFile(session, dbName);
    OpenDatabase(session, dbName, platform::ShownName(dbName));
    isam::Fileblock* fb = Database(session);
    if (EndAskedFor(session)) code = EndOfRun(session, err);  // its hint is written; the run ends with it
    else if (fb == nullptr || isam::ErrorValue(*DatabaseEngine(session)) != 0)
      WriteLine(err, "Fehler: " + std::to_string(LastEngineNumber(session)));
    else code = ListForScript(session, *fb, out, err);
    CloseDatabase(session);
  }
  toolkit::Uninstall();
  return code;
}

}  // namespace termello::shell
