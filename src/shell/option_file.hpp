// The database's kind options and its option file, and the two small text-file helpers that the
// option file and the recent list share.
//
// Option file (base name of the database + ".opt", beside the database's data file), exactly two
// lines ended by CR LF:
//   1  "Auswahl=J" | "Auswahl=N"   J: exams and appointments, the kind asked per record
//   2  "Vorgabe=K" | "Vorgabe=T"   K: exams are the default (or the only) kind, T: appointments
// When read, only the last character of each line (read up to 30 characters) counts; a missing
// line counts as neither J nor K.
//
// Contract: a file that cannot be opened, read or written gets the hint "Datei : <name> konnte
// NICHT^geöffnet werden !" and changes nothing in memory; a failing close (the commit) gets
// "Datei konnte NICHT geschlossen werden !". Files are written over whole, never in place. No content of a file, however damaged, makes the
// readers read without end or hold more than their line limit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/file_system.hpp"
#include "platform/pstring.hpp"
#include "platform/whole_file_replace.hpp"
#include "records/termin_satz.hpp"
#include "shell/file_routines.hpp"

namespace termello::shell {

class Session;

// The options of the database opened last (kept when its option file cannot be read).
struct DatabaseOptions {
  bool Auswahl = true;
  bool Vorgabe = true;
  platform::PString<255> ArtText{platform::Cp437("Klausuren/Termine")};
  // The same for the record module.
  records::KindOptions Kind() const {
    return {Auswahl ? 'J' : 'N', Vorgabe ? 'K' : 'T'};
  }
};

// "Klausuren/Termine" with Auswahl, else "Klausuren" with Vorgabe, else "Termine".
std::string ArtTextOf(bool auswahl, bool vorgabe);

// The option file of a database: its data file's name with ".opt" instead of the extension,
// in the database's directory ("klasse.Dat" -> "klasse.opt", "/plan/klasse.Dat" ->
// "/plan/klasse.opt").
std::string OptionFileName(std::string_view databaseName);

// Asks the kind questions (topics 66, 67 / 68) and writes the option file. When the file
// cannot be written there (no folder, no right to write, a read-only file), the hint and no
// question.
void CreateOptionFile(Session& session, std::string_view databaseName);
// Reads the option file into the session's options; on failure the hint and the options as before.
// An option file that still lies in the current directory (where databases of other directories
// kept it before) is read when there is none beside the database. Where there is none at all (a
// database copied without it), the default options hold and are written beside the database, except
// in ReadOnly mode; no hint unless that write fails.
void ReadOptionFile(Session& session, std::string_view databaseName);

// Reads a text file line by line (CR LF or LF, a Ctrl+Z ends the text). Lines longer than the
// limit are cut, the rest of such a line is skipped. A read error ends the lines and is kept.
class TextLineReader {
 public:
  explicit TextLineReader(std::size_t lineLimit = 255) : limit_(lineLimit) {}
  // False when the file cannot be opened (no hint: the caller decides).
  bool Open(std::string_view name);
  bool Next(std::string& line);
  bool ReadFailed() const { return failed_; }

 private:
  bool Fill();
  std::unique_ptr<platform::File> file_;
  std::size_t limit_;
  std::uint64_t pos_ = 0;
  std::string buffer_;
  std::size_t at_ = 0;
  bool end_ = false;
  bool failed_ = false;
};

// Writes the file over whole with the lines, each with CR LF (platform/whole_file_replace.hpp:
// a kill or a power cut leaves the old file or the new one). A file that cannot be made or
// written gets the open hint, one that cannot be committed the close hint, and the old file
// stays; true when the new file stands.
bool WriteTextLines(Session& session, std::string_view name, const std::vector<std::string>& lines);
// The hint of WriteTextLines for a result of the platform's whole-file replace.
void ReplaceHint(Session& session, std::string_view name, const platform::ReplaceResult& r);

}  // namespace termello::shell
