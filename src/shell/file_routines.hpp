// The program's small text-file routines: open a text file for reading, create one, close it;
// a failure is reported in a hint box. Texts are CP437 lines; reading takes CR LF or LF line
// ends and stops at a Ctrl+Z, writing ends every line with CR LF, as DOS text files do.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.hpp"

namespace termello::shell {

class Session;

class TextFile {
 public:
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Name() const { return name_; }
  // The next line without its line end; false at the end of the file (or when not open).
  bool ReadLine(std::string& line);
  bool Eof();
  // Appends text / a line with CR LF; false when the write failed.
  bool Write(std::string_view text);
  bool WriteLine(std::string_view line);

 private:
  friend bool OpenTextRead(Session&, TextFile&, std::string_view);
  friend bool CreateTextFile(Session&, TextFile&, std::string_view);
  friend bool CloseTextFile(Session&, TextFile&);
  bool Fill();

  std::unique_ptr<platform::File> file_;
  std::string name_;
  std::uint64_t pos_ = 0;     // next byte to read or write
  std::string buffer_;        // read ahead
  std::size_t bufferPos_ = 0;
  bool end_ = false;
  bool writeFailed_ = false;
  bool writing_ = false;
};

// A name shown in a field of `width` columns: whole when it fits, else "..." and its end, which
// tells the files of a deep folder apart. Only what is shown is cut; files are opened by the
// whole name.
std::string TailShown(std::string_view name, std::size_t width);
// A file name on a line of its own in a hint or question box.
std::string NameInBox(std::string_view name);
// A file name between two texts of a box line ("^" ends a line): before + as much of the name's
// end as the widest box leaves beside them + after.
std::string NameInLine(std::string_view before, std::string_view name, std::string_view after);

// The hints of the file routines: "Datei : <name> konnte NICHT^geöffnet werden !" and "Datei
// konnte NICHT geschlossen werden !".
void FileOpenHint(Session& session, std::string_view name);
void FileCloseHint(Session& session);

// Opens for reading; on failure the hint "Datei : <name> konnte NICHT^geöffnet werden !" and
// false.
bool OpenTextRead(Session& session, TextFile& file, std::string_view name);
// Creates (or empties) the file for writing; on failure the same hint and false.
bool CreateTextFile(Session& session, TextFile& file, std::string_view name);
// Closes; on failure (a write that did not reach the file) the hint "Datei konnte NICHT
// geschlossen werden !" and false.
bool CloseTextFile(Session& session, TextFile& file);

}  // namespace termello::shell
