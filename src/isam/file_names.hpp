// The file names of a fileblock. The name handed to the engine may name the data file and the
// index file separately ("data;index"), and a rebuild may add a save name ("data;index;save");
// without ";" all parts are the same name. Each file gets its extension by one rule: the last
// "." starts the extension only if no path separator follows it; then everything after that "."
// is replaced, otherwise "." and the extension are appended. An extension that already is the
// one wanted, in another case ("klasse.Dat"), keeps its spelling, so that the engine reopens and
// rebuilds a database under the name its files have on disk.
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

FileNames NamesOf(std::string_view name);

}  // namespace termello::isam
