// Menu command Neu: a new database made from the template Start.dat in the current directory,
// with its option file and its place at the top of the recent list.
//
// CreateNewDatabase: the name box (" > Neue Datenbank < ", " ANLEGEN ", a name that scrolls over
// a whole Linux file name, "." and a "DAT" preset extension); an empty name becomes
// "Termello.DAT"; Esc ends it. CheckNewDbName makes the name end in ".Dat", refuses with a hint
// a name no file can have or a folder holds, asks before overwriting (Nein preselected, topic 63,
// the whole name shown) and copies the template, telling why when the system refuses the file.
// Then the recent list, the option file (both questions) and the opening of the database.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos_error.hpp"

namespace termello::shell {

class Session;

inline constexpr std::string_view kTemplateFile = "Start.dat";

void CreateNewDatabase(Session& session);
// The name box; "\" when left with Esc.
std::string AskNewDbName(Session& session);
// Works on the session's selection.NewDbName (a name in the current directory). True when the database may
// be created and the template was copied (or could not be: the opening then asks to create the
// file). Overwriting an existing database removes its index and data files first.
bool CheckNewDbName(Session& session);
// Copies Start.dat to `target` in blocks of 256 bytes with the template's date and time and
// without its attributes. A copy that fails on the way leaves no part of a data file behind.
// The outcome tells a template that could not be read from a target the system refused, with
// the system's reason.
struct TemplateCopy {
  enum Outcome { kMade, kNoTemplate, kNotMade };
  Outcome outcome = kMade;
  platform::DosError error = platform::dos::kOk;
  bool ok() const { return outcome == kMade; }
};
[[nodiscard]] TemplateCopy CopyTemplateTo(std::string_view target);
bool CopyTemplate(std::string_view target);

}  // namespace termello::shell
