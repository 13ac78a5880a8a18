// The file names of a fileblock. The name handed to the engine may name the data file and the
// index file separately ("data;index"), and a rebuild may add a save name ("data;index;save");
// without ";" all parts are the same name. Each file gets its extension by one rule: the last
// "." starts the extension only if no path separator follows it; then everything after that "."
// is replaced, otherwise "." and the extension are appended. An extension that already is the
// one wanted, in another case ("klasse.Dat"), keeps its spelling, so that the engine reopens and
// rebuilds a database under the name its files have on disk.
//
// The other files of a database take the data file's spelling on disk: a database the user made
// as "Klasse 1.Dat" and names as "KLASSE 1.DAT" (or "klasse 1") gets "Klasse 1.IX",
// "Klasse 1.DIA", never a second spelling beside it that another station or the next opening
// would not find as written. The data file itself stays named as given, so that messages name it
// as the user typed it.
//
// Names are kept whole, blanks included: a name cut to the 64 characters of a DOS name, or with
// its blanks removed, names another file (or another folder) than the one the user chose. A
// name too long for the system is refused by the system when the file is opened.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace termello::isam {

namespace ext {
inline constexpr std::string_view kData = "DAT";
inline constexpr std::string_view kIndex = "IX";
inline constexpr std::string_view kDialog = "DIA";
inline constexpr std::string_view kSave = "SAV";
inline constexpr std::string_view kMessage = "MSG";
inline constexpr std::string_view kSort = "SRT";  // the rebuild's sort spill, while it runs
}  // namespace ext

// The parts of an engine name, extensions not yet applied.
struct NameParts {
  std::string data;
  std::string index;
  std::string save;  // empty: no separate save name
};

NameParts SplitNames(std::string_view name);

// `name` with its extension replaced by `extension` (or appended).
std::string WithExtension(std::string_view name, std::string_view extension);

// The five files of a fileblock name.
struct FileNames {
  std::string data;     // data part + ".DAT"
  std::string index;    // index part + ".IX"
  std::string dialog;   // data part + ".DIA"
  std::string save;     // save name + ".SAV", else data part + ".SAV"
  std::string message;  // data part + ".MSG"
  bool separateSave = false;
};

// The files as written, without looking at the disk.
FileNames WrittenNamesOf(std::string_view name);
// The files of a database: as written, except that while the data file exists the other files
// beside it take its spelling on disk (one look-up of the data file by its exact name; the
// folder is read only when it does not exist as written).
FileNames NamesOf(std::string_view name);

// `path` with its last component replaced by `component` (separators "/" or "\").
std::string WithLastComponent(std::string_view path, std::string_view component);

}  // namespace termello::isam
