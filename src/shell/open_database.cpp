// The opening and closing of a database around its screen.
#include "shell/open_database.hpp"

#include <climits>
#include <cstdio>
#include <memory>
#include <optional>

#include "isam/engine.hpp"
#include "isam/error_numbers.hpp"
#include "isam/file_names.hpp"
#include "isam/object_errors.hpp"
#include "isam/page_buffer.hpp"
#include "isam/rebuild_save.hpp"
#include "isam/retry_rule.hpp"
#include "platform/cp437.hpp"
#include "platform/dos_name.hpp"
#include "platform/file_system.hpp"
#include "platform/heap_budget.hpp"
#include "records/termin_file.hpp"
#include "records/build_key.hpp"
#include "records/record_browser.hpp"
#include "records/record_browser_env.hpp"
#include "records/record_command_hints.hpp"
#include "records/record_entry_env.hpp"
#include "shell/analysis_hooks.hpp"
#include "shell/date_time_line.hpp"
#include "shell/file_routines.hpp"
#include "shell/help_window.hpp"
#include "shell/input_boxes.hpp"
#include "shell/option_file.hpp"
#include "shell/printing_hooks.hpp"
#include "shell/message_boxes.hpp"
#include "shell/program_exit.hpp"
#include "shell/rebuild_window.hpp"
#include "shell/retry_question.hpp"
#include "shell/session.hpp"
#include "shell/shell_globals.hpp"
#include "shell/status_window.hpp"
#include "toolkit/screen.hpp"

namespace termello::shell {

using platform::Cp437;

namespace {

constexpr std::int32_t kKeepForProgram = 500000;
constexpr std::uint16_t kDosHandles = 13;
constexpr std::size_t kBeforeFileblock = 375;
constexpr std::size_t kBrowserObject = 654;
constexpr std::uint16_t kFileLenOp = 0x3054;  // the engine operation that opens the files

// When the engine ends the program (exit code 1 after a severe error) the session is not torn
// down (main's frame is never left), so the open fileblock outlives the engine's own state; the
// engine's exit handling closes its files.

// The hint for the engine's last operation when it failed.
void HintOnEngineError(Session& session) {
  if (isam::ErrorValue(*session.open.engine) == 0) return;
  const isam::ErrorEntry* e = session.open.engine->ErrorList().Highest();
  if (e != nullptr && e->number == isam::err::kRebuildStationsOpen) {
    ShowHint(session, 0, records::detail::RebuildMustWait());
    return;
  }
  ShowHint(session, 0, EngineErrorHint(isam::DisplayedNumber(e != nullptr ? e->number : isam::ErrorNumber{0})));
}

// The opening gives up: the hint, the end of the program asked for, and no database open, so
// that no caller goes on to a screen the memory cannot hold.
void OutOfMemory(Session& session) {
  OpenState& s = session.open;
  ShowHint(session, 0, Cp437("Speicherplatz reicht nicht aus, Abbruch"));
  AskForEnd(session, 1);
  s.browser = platform::HeapReservation();
  s.fileblock.reset();
}

// True when a file of the database exists that the system will not let this user write (a
// read-only share or medium, file permissions): the engine must open it for reading only. Asked
// by opening the file for writing, which is what the engine would do, and changes nothing.
bool FilesReadOnly(std::string_view engineName) {
  platform::FileSystem& fs = platform::Files();
  const isam::FileNames names = isam::NamesOf(engineName);
  for (const std::string* name : {&names.data, &names.index, &names.dialog}) {
    if (!fs.Exists(*name)) continue;
    auto opened = fs.Open(*name, platform::OpenMode::kReadWrite);
    if (opened.ok()) {
      (void)opened.value->Close();  // nothing was written through it
      continue;
    }
    if (opened.error == platform::dos::kAccessDenied || opened.error == platform::dos::kWriteProtect) return true;
  }
  return false;
}

// The engine's progress calls shown in the rebuild window.
isam::ProgressCallback ProgressToWindow(Session& session) {
  return [&session](std::string_view name, std::uint8_t phase, std::uint16_t key, std::int32_t oldRef,
                    std::int32_t newRef, const std::uint8_t*, std::uint16_t length) {
    RebuildProgress(session, name, phase, static_cast<std::int16_t>(key), oldRef, newRef, 0, 0, length);
  };
}

// The engine's questions; a Nein to the rebuild while the files are being opened is noted, since
// the engine gives the opening up with a severe error that is then no reason to stop.
bool AskAndNote(Session& session, std::string_view name, std::uint8_t kind) {
  OpenState& s = session.open;
  // No retry, rebuild or new file mends a folder in a file's place: the opening ends, and its
  // hint names the folder.
  if (s.openingFiles && !FolderInPlaceOfAFile(s.dataName).empty()) return false;
  const bool ja = RetryQuestion(session, name, kind);
  const bool rebuilds = kind == isam::question::kIndexDefective || kind == isam::question::kDialogDefective;
  if (!ja && rebuilds && s.openingFiles && !EndAskedFor(session)) {
    s.rebuildDeclined = true;
    s.declinedKind = kind;
  }
  return ja;
}

// The opening stops because the data file holds no slot: the engine's short read at the open.
bool EndedByEmptyDataFile(const Session& session) {
  const isam::ErrorEntry* e = session.open.engine->ErrorList().Highest();
  return e != nullptr && e->number == isam::err::kShortRead && e->operation == kFileLenOp;
}

}  // namespace

std::string FolderInPlaceOfAFile(std::string_view dataName) {
  if (dataName.empty()) return {};
  const isam::FileNames names = isam::NamesOf(dataName);
  platform::FileSystem& fs = platform::Files();
  for (const std::string& f : {names.data, names.index, names.dialog})
    if (fs.DirectoryExists(f)) return platform::ProgramSpelling(fs.Resolve(f));
  return {};
}

namespace {

// The opening of files that can only be read stops because their dialog file needs a station
// that may write (a journal to undo, a layout to make): nothing is broken, the database just
// cannot be used so.
bool EndedByReadOnlyDialog(const Session& session) {
  const isam::ErrorEntry* e = session.open.engine->ErrorList().Highest();
  return session.open.readOnlyFiles && e != nullptr &&
         (e->number == isam::err::kDialogOnReadOnly || e->number == isam::err::kReplayOnReadOnly);
}

// The data file of `fb` as the disk spells it.
std::string DataFileShown(const isam::Fileblock& fb) {
  const std::string data = isam::NamesOf(fb.DataName()).data;
  platform::FileSystem& fs = platform::Files();
  return fs.Exists(data) ? platform::ProgramSpelling(fs.Resolve(data)) : data;
}


// The record browser owns the screen while the database is open. It reaches the shell's boxes,
// help, idle hooks, engine questions and rebuild display through the records layer's
// environments, filled here for this opening.
void DatabaseScreen(Session& session, isam::Fileblock& fb, std::string_view displayName) {
  // The files are opened before the browser, so that a database that cannot be used is given
  // up here without a second round of the engine's questions.
  switch (OpenDatabaseFiles(session, fb)) {
    case FilesOpening::kOpen: break;
    case FilesOpening::kRebuildDeclined: return;
    case FilesOpening::kFailed: ShowHint(session, 0, FailedOpeningHint(session)); return;
  }
  records::EntryDialogs& d = session.records.entry.dialogs;
  d.askYesNo = [&session](std::string_view text, bool ja, int topic) { return AskYesNo(session, 0, text, ja, topic); };
  d.showHint = [&session](std::string_view text) { ShowHint(session, 0, text); };
  d.fieldErrorHint = [&session](std::string_view message) { FieldErrorHint(session, message); };
  d.showHelpTopic = [&session](int topic) { ShowHelpTopic(session, topic); };
  d.openHelp = [&session] { return std::shared_ptr<void>(std::make_shared<HelpScope>(session)); };
  d.idleHooks = ProgramHooks(session);
  session.records.entry.kind = session.options.Kind();
  records::BrowserEnvironment& b = session.records.browser;
  b.readOnly = session.settings.ReadOnlyMode || session.open.readOnlyFiles;
  b.artText = std::string(session.options.ArtText.view());
  b.hooks.retryQuestion = [&session](std::string_view name, std::uint8_t kind) {
    return RetryQuestion(session, name, kind);
  };
  b.hooks.rebuildProgress = ProgressToWindow(session);
  b.hooks.statusWindow = [&session](int helpBase) { return StatusWindow(session, helpBase); };
  InstallPrintingHooks(session, b.hooks);
  InstallAnalysisHooks(session, b.hooks);
  records::RecordBrowser(session.records, fb, displayName);
}

}  // namespace

void SetDatabaseScreen(Session& session, DatabaseScreenFn screen) { session.databaseScreen = std::move(screen); }

void OpenFilesOnly(Session& session, isam::Fileblock& fb, std::string_view) {
  if (OpenDatabaseFiles(session, fb) != FilesOpening::kFailed) return;
  if (session.open.emptyDataFile.empty() && session.open.folder.empty()) HintOnEngineError(session);
  else ShowHint(session, 0, FailedOpeningHint(session));
}

FilesOpening OpenDatabaseFiles(Session& session, isam::Fileblock& fb) {
  OpenState& s = session.open;
  (void)fb.SetProgressCallback(ProgressToWindow(session));  // cannot fail on a constructed fileblock
  s.rebuildDeclined = false;
  s.declinedKind = 0;
  s.emptyDataFile.clear();
  s.folder.clear();
  s.dataName = fb.DataName();
  s.openingFiles = true;
  const std::int32_t length = fb.FileLen();
  s.openingFiles = false;
  // Whether rebuilt or not, what a cut data file lost is gone: said before anything else.
  if (fb.MissingSlots() > 0) ShowHint(session, 0, MissingRecordsHint(DataFileShown(fb), fb.MissingSlots()));
  if (s.rebuildDeclined) return FilesOpening::kRebuildDeclined;
  if (length < 1 && EndedByEmptyDataFile(session)) s.emptyDataFile = DataFileShown(fb);
  if (length < 1) s.folder = FolderInPlaceOfAFile(s.dataName);
  return length >= 1 && isam::ErrorValue(fb.engine()) == 0 ? FilesOpening::kOpen : FilesOpening::kFailed;
}

bool StopExcusedWhileOpening(Session& session) {
  const OpenState& s = session.open;
  return s.openingFiles && (s.rebuildDeclined || EndedByEmptyDataFile(session) ||
                            !FolderInPlaceOfAFile(s.dataName).empty() || EndedByReadOnlyDialog(session));
}

std::string MissingRecordsHint(std::string_view dataFile, std::int32_t missing) {
  const std::string count = missing == 1 ? std::string(Cp437(" Datensatz fehlt !"))
                                          : std::string(Cp437(" Datensätze fehlen !"));
  return std::string(Cp437("^ Die Daten-Datei^ ")) + NameInBox(dataFile) +
         std::string(Cp437("^ ist kürzer, als ihr Kopf angibt:^ ")) + std::to_string(missing) + count +
         std::string(Cp437("^^ Bitte die Datei aus einer Sicherung zurückholen."));
}

std::string FolderInPlaceHint(std::string_view folder) {
  return std::string(Cp437("^ An Stelle der Datei^ ")) + NameInBox(folder) +
         std::string(Cp437("^ steht ein Ordner: die Datenbank kann NICHT^ benutzt werden !^^ Bitte den "
                           "Ordner umbenennen oder entfernen."));
}

std::string FailedOpeningHint(Session& session) {
  const OpenState& s = session.open;
  if (!s.folder.empty()) return FolderInPlaceHint(s.folder);
  if (!s.emptyDataFile.empty()) {
    return std::string(Cp437("^ Die Daten-Datei^ ")) + NameInBox(s.emptyDataFile) +
           std::string(Cp437("^ ist leer oder kürzer als ein Datensatz:^ die Datenbank kann NICHT "
                             "benutzt werden !^^ Bitte die Datei aus einer Sicherung zurückholen."));
  }
  const isam::ErrorEntry* e = s.engine->ErrorList().Highest();
  if (e != nullptr && e->number == isam::err::kRebuildStationsOpen)
    return std::string(records::detail::RebuildMustWait());
  const isam::ErrorNumber number = e != nullptr ? e->number : isam::ErrorNumber{0};
  if (s.readOnlyFiles && number == isam::oerr::kIndexDefectiveReadOnly)
    return std::string(Cp437("^ Der Index ist defekt, und die Datenbank^ kann nur gelesen werden: er kann^ NICHT neu "
                             "aufgebaut werden !"));
  if (EndedByReadOnlyDialog(session))
    return std::string(Cp437("^ Die Datenbank kann nur gelesen werden,^ ihre Dialog-Datei muß aber erst an einer^ "
                             "Station mit Schreibrecht geöffnet werden !"));
  return std::string(Cp437("^ Fehler: ")) + std::to_string(isam::DisplayedNumber(number));
}

std::string UnusableWithoutRebuildHint(Session& session) {
  if (session.open.declinedKind == isam::question::kDialogDefective)
    return std::string(Cp437("^ Ohne Zurücksetzen der Dialogdatei kann die^Datenbank NICHT benutzt werden !"));
  return std::string(Cp437("^ Ohne Neuaufbau des Index kann die^Datenbank NICHT benutzt werden !"));
}


bool SaveModus(Session& session) { return session.open.saveModus; }
bool ReadOnlyFiles(Session& session) { return session.open.readOnlyFiles; }

std::string ReadOnlyFilesHint() {
  return std::string(Cp437("^ Die Datenbank kann nur gelesen werden !^^ Sie wird im Nur-Lese-Modus geöffnet."));
}
isam::Fileblock* Database(Session& session) { return session.open.fileblock.get(); }
void UseEngine(Session& session, isam::Engine* engine) { session.open.engine = engine; }
isam::Engine* DatabaseEngine(Session& session) { return session.open.engine; }
std::array<std::uint8_t, records::kStoredLength>& RecordBuffer(Session& session) { return session.open.buffer; }

std::string EngineErrorHint(isam::ErrorNumber displayed) {
  char number[16];
  std::snprintf(number, sizeof number, "%5u", static_cast<unsigned>(displayed));
  return std::string(Cp437("Fehler : ")) + number + std::string(Cp437(" !"));
}

void OpenDatabase(Session& session, std::string_view name, std::string_view displayName) {
  OpenState& s = session.open;
  const ShellGlobals& g = session.settings;
  s.cursor = toolkit::TheScreen().Cursor();

  // A failing start has a class above 2: the engine ends the program itself, with its dump.
  const auto freeHeap = static_cast<std::int64_t>(platform::Heap().Free());
  // Info mode reads the records once, in record-number order: the smallest page buffer serves it
  // as well as the largest, and making the largest is most of a login script's wait at a small
  // database.
  const std::int32_t keep =
      static_cast<std::int32_t>(freeHeap - kKeepForProgram) | (g.InfoMode ? isam::kFrameLimitBit : 0);
  isam::Engine& engine = *s.engine;
  (void)isam::EngineInit(engine, g.NetMode, keep, kDosHandles);
  isam::SetEngineRetryQuestion(engine, [&session](std::string_view name, std::uint8_t kind) {
    return AskAndNote(session, name, kind);
  });
  s.rebuildDeclined = false;

  if (platform::Heap().LargestFree() < kBeforeFileblock) {
    OutOfMemory(session);
    return;
  }

  s.saveModus = false;
  s.readOnlyFiles = FilesReadOnly(name);
  if (s.readOnlyFiles && !g.ReadOnlyMode && !g.InfoMode) ShowHint(session, 0, ReadOnlyFilesHint());
  if (!g.ReadOnlyMode && !g.InfoMode && !s.readOnlyFiles) {
    const toolkit::Answer save = AskYesNo(session, 0, Cp437("^ Datenbank im SaveModus bearbeiten ?^"), false, 47);
    if (save == toolkit::Answer::kNone) return;  // nobody chose how to work: nothing is opened
    s.saveModus = save == toolkit::Answer::kJa;
  }

  s.buffer.fill(0);
  isam::FileblockSetup setup =
      records::TerminFileSetup(std::string(displayName.empty() ? name : displayName), std::string(name),
                               session.records.names);
  setup.saveModus = s.saveModus;
  setup.readOnly = s.readOnlyFiles;
  // Files that cannot be written are read without taking part in the locking when there is
  // nothing to lock against: on a single station, or without the dialog file (no station that
  // could change them would be without it). On a network the dialog file is used as it is.
  setup.noLockRead = s.readOnlyFiles && (g.NetMode == NoNet || !platform::Files().Exists(isam::NamesOf(name).dialog));
  setup.net = true;  // network locking whenever a network is active
  setup.varRec = false;
  setup.recordBuffer = s.buffer.data();
  setup.recordBufferLength = records::kStoredLength;
  setup.retryLimit = 32;
  s.fileblock = std::make_unique<isam::Fileblock>(engine, std::move(setup));
  HintOnEngineError(session);

  isam::Fileblock& fb = *s.fileblock;
  for (const records::TerminKey& k : records::kTerminKeys) {
    (void)fb.DefineKey(k.key, k.length, k.duplicates);  // the hint below reports it
    HintOnEngineError(session);
  }
  (void)fb.SetAutoNumber(records::kSatzNrKey, records::kAutoNumberOffset);  // reported below
  HintOnEngineError(session);
  // The object layer completes the definition by itself when it first opens the files.

  s.browser = platform::HeapReservation(kBrowserObject);
  if (!s.browser.ok()) OutOfMemory(session);
}

void CloseDatabase(Session& session) {
  OpenState& s = session.open;
  s.browser = platform::HeapReservation();
  if (s.fileblock) {
    s.fileblock.reset();
    HintOnEngineError(session);
  }
  (void)isam::EngineExit(*s.engine);  // nothing is open any more that an error could concern
  if (s.cursor) toolkit::TheScreen().SetCursorState(*s.cursor);
  s.cursor.reset();
}

bool EngineCanName(std::string_view databaseFile) {
  // Every file of the database is the data file's name with another extension of up to three
  // letters; the system takes names below PATH_MAX bytes, counted as it spells them.
  return platform::Files().Resolve(databaseFile).size() + 4 < PATH_MAX;
}

void TooLongHint(Session& session, std::string_view databaseFile) {
  ShowHint(session, 0, std::string(Cp437("^ Der Name der Datenbank ist zu lang:^ ")) + NameInBox(databaseFile) +
                  std::string(Cp437("^^ Bitte einen kürzeren Ordner wählen !")));
}

bool DatabaseExists(std::string_view dataFile) {
  return platform::Files().Exists(dataFile) || isam::RebuildCutOff(platform::Files(), dataFile);
}

bool EngineNameOf(Session& session, std::string_view databaseFile, std::string& engineName, std::string& displayName) {
  platform::FileSystem& fs = platform::Files();
  const std::string host = platform::ProgramSpelling(fs.Resolve(databaseFile));
  const std::size_t slash = host.rfind('/');
  // The engine gets the file's own name with its extension: without it the engine would add its
  // own ("klasse.DAT") and, beside a "klasse.Dat" that differs only in case, open the other one.
  const std::string file = slash == std::string::npos ? host : host.substr(slash + 1);
  std::string base = file;
  if (const std::size_t dot = base.rfind('.'); dot != std::string::npos) base.resize(dot);
  // The display name is only shown (titles, the status window, questions): readable in CP437.
  displayName = platform::ShownName(base);
  std::string dir = slash == std::string::npos ? std::string() : host.substr(0, slash);
  const std::string cwd = fs.CurrentDirectory();
  if (slash == std::string::npos) dir = cwd;
  else if (dir.empty()) dir = "/";
  else if (dir[0] != '/') dir = (cwd == "/" ? "" : cwd) + "/" + dir;
  engineName = dir == cwd ? file : (dir == "/" ? "" : dir) + "/" + file;
  // Below the current directory a relative name is shorter and says the same.
  const std::string prefix = cwd == "/" ? "/" : cwd + "/";
  if (engineName.size() > prefix.size() && engineName.compare(0, prefix.size(), prefix) == 0)
    engineName.erase(0, prefix.size());
  if (!EngineCanName(databaseFile)) {
    TooLongHint(session, databaseFile);
    return false;
  }
  return true;
}

void WorkWithDatabase(Session& session, std::string_view engineName, std::string_view displayName) {
  OpenDatabase(session, engineName, displayName);
  if (isam::Fileblock* fb = Database(session)) {
    const std::string_view name = displayName.empty() ? engineName : displayName;
    if (session.databaseScreen) session.databaseScreen(*fb, name);
    else DatabaseScreen(session, *fb, name);
  }
  CloseDatabase(session);
  // Told once the database is given up, over the menu the user goes back to.
  if (session.open.rebuildDeclined) ShowHint(session, 0, UnusableWithoutRebuildHint(session));
}

}  // namespace termello::shell
