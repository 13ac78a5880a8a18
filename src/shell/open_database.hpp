// Opening and closing one database through the engine, and the working names of the database
// selection.
//
// OpenDatabase starts the engine anew (network mode from the command line, free heap minus
// 500000 bytes, 13 DOS handles), registers RetryQuestion, asks the SaveModus question (not in
// read-only or Info mode), builds the one Fileblock on the program's 238-byte record buffer with
// BuildKey and the four keys (1: 5 unique, 2: 15 unique, 3: 30 with duplicates, 4: 4 with
// duplicates), and makes key 1 number the records into SatzNr. An engine error after any of
// these steps is the hint "Fehler : nnnnn !" and the opening goes on. CloseDatabase disposes of
// the fileblock (the same hint on an error), ends the engine and puts the cursor back.
// Too little heap before the fileblock or for the record browser: the hint "Speicherplatz reicht
// nicht aus, Abbruch" and exit code 1.
//
// A defective or missing index whose rebuild the user declines (also by declining to reset a
// dialog file that cannot be replayed, which rebuilds too) leaves the engine a severe error,
// which would stop the program; but nothing is broken, the database just cannot be used. While
// OpenDatabaseFiles runs, that one stop is excused (engine_stop.hpp): the opening fails, the
// database is closed and WorkWithDatabase says so over the menu. The same holds for a data file
// that holds not even its header slot (the engine's 10070 at the open): nothing can be rebuilt
// from it, and the hint FailedOpeningHint names the file.
//
// Names: the engine gets the data file's name as the disk spells it, with its extension (the
// engine's other files take that spelling). A database in the current directory is named by
// its own name; one in another directory by its path,
// so that the files beside the database are opened, not same-named ones here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "isam/fileblock.hpp"
#include "platform/pstring.hpp"
#include "records/termin_satz.hpp"

namespace termello::shell {

class Session;

// Names of files with their path: as long as the system allows, so never cut.
struct DatabaseSelection {
  std::string CurrentDir;
  std::string NewDbName;
  std::string ChosenDbName;
};

// The engine's save mode of the current opening.
bool SaveModus(Session& session);
// The current opening's files may only be read (a read-only share or medium, permissions the
// user lacks): the engine opens them read-only, without the SaveModus question, and the record
// operations refuse changes as in read-only mode. Outside ReadOnly and Info mode the opening
// first says so with ReadOnlyFilesHint: "^ Die Datenbank kann nur gelesen werden !^^ Sie wird
// im Nur-Lese-Modus geöffnet."
bool ReadOnlyFiles(Session& session);
std::string ReadOnlyFilesHint();
// The open database's fileblock and its record buffer (the stored form); null / unused while no
// database is open.
isam::Fileblock* Database(Session& session);
// The engine main built, which OpenDatabase starts and opens the database on (null: none yet).
void UseEngine(Session& session, isam::Engine* engine);
isam::Engine* DatabaseEngine(Session& session);
std::array<std::uint8_t, records::kStoredLength>& RecordBuffer(Session& session);

// The hint of an engine error: "Fehler : " + the displayed number in five columns + " !".
std::string EngineErrorHint(isam::ErrorNumber displayed);

// `name` goes to the engine as its file name (Info mode: with path and extension); the display
// name (status window, questions) is `displayName`, or `name` when that is empty.
void OpenDatabase(Session& session, std::string_view name, std::string_view displayName = {});
void CloseDatabase(Session& session);

// The engine name and the display name of a database file ("klasse.Dat" -> "klasse.Dat" and
// "klasse"; "/plan/klasse.Dat" -> "/plan/klasse.Dat" unless /plan is the current directory):
// the engine name in the program's spelling as the disk spells the file, so that exactly that
// file is opened; the display name in CP437 as ShownName makes it. Blanks and long folders are fine; false, after the hint of TooLongHint, only for a
// name the system cannot take for the database's files.
bool EngineNameOf(Session& session, std::string_view databaseFile, std::string& engineName, std::string& displayName);

// A database is there when its data file is, or when a rebuild cut off before it had made the
// data file anew left it in its save file ("klasse.Dat" -> "klasse.SAV"): opening it takes the
// rebuild up again with its question, so every way to a database must let it through.
bool DatabaseExists(std::string_view dataFile);
// True when every file of the database can be named (checked before a new database's files are
// made, so that none is made and then refused).
bool EngineCanName(std::string_view databaseFile);
// "Der Name der Datenbank ist zu lang: ... Bitte einen kürzeren Ordner wählen !"
void TooLongHint(Session& session, std::string_view databaseFile);

// OpenDatabase, the database's screen, CloseDatabase; after a declined rebuild the hint
// UnusableWithoutRebuildHint.
void WorkWithDatabase(Session& session, std::string_view engineName, std::string_view displayName);

// Opens the files of the open database, which is where the engine asks its questions (a missing
// file, an index to build, with the rebuild window). kFailed: the engine's error value says why.
enum class FilesOpening { kOpen, kRebuildDeclined, kFailed };
FilesOpening OpenDatabaseFiles(Session& session, isam::Fileblock& fileblock);
// Inside OpenDatabaseFiles the user has just declined the rebuild (or the reset of the dialog
// file), the data file turned out to hold no slot, a folder stands where one of the database's
// files should be, or files that can only be read have a dialog file that needs a station that
// may write: the engine's stop that follows is the end of the opening, not of the program.
bool StopExcusedWhileOpening(Session& session);
// After an opening that found the data file cut short (the engine's MissingSlots), shown by
// OpenDatabaseFiles whether the index was rebuilt or not: "^ Die Daten-Datei^ <name>^ ist
// kürzer, als ihr Kopf angibt:^ <n> Datensätze fehlen !^^ Bitte die Datei aus einer Sicherung
// zurückholen."
std::string MissingRecordsHint(std::string_view dataFile, std::int32_t missing);
// The first of the files of database `dataName` (an engine name) that is a folder, as the disk
// spells it; empty when none is.
std::string FolderInPlaceOfAFile(std::string_view dataName);
// "^ An Stelle der Datei^ <name>^ steht ein Ordner: die Datenbank kann NICHT^ benutzt werden !^^
// Bitte den Ordner umbenennen oder entfernen."
std::string FolderInPlaceHint(std::string_view folder);
// "^ Ohne Neuaufbau des Index kann die^Datenbank NICHT benutzt werden !"; after a declined reset
// of the dialog file "^ Ohne Zurücksetzen der Dialogdatei kann die^Datenbank NICHT benutzt
// werden !".
std::string UnusableWithoutRebuildHint(Session& session);
// "^ Fehler: " + the displayed number of the engine's last error, for files that did not open;
// for files that can only be read, what keeps them from being read (a defective index, a dialog
// file that needs a station that may write);
// for a data file without a slot "^ Die Daten-Datei^ <name>^ ist leer oder kürzer als ein
// Datensatz:^ die Datenbank kann NICHT benutzt werden !^^ Bitte die Datei aus einer Sicherung
// zurückholen."; for a folder in the place of a file FolderInPlaceHint.
std::string FailedOpeningHint(Session& session);

// The database's screen between opening and closing: the record browser. Tests of the selection
// and opening put OpenFilesOnly (or another stand-in) here; empty means the record browser.
using DatabaseScreenFn = std::function<void(isam::Fileblock& fileblock, std::string_view displayName)>;
void SetDatabaseScreen(Session& session, DatabaseScreenFn screen);
// A screen that only opens the files (OpenDatabaseFiles); the hint EngineErrorHint when that
// fails otherwise than by a declined rebuild. The record browser's screen opens them first the
// same way and reports a failure as the browser does (FailedOpeningHint).
void OpenFilesOnly(Session& session, isam::Fileblock& fileblock, std::string_view displayName);

}  // namespace termello::shell
