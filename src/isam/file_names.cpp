// File-name rules of the engine (see file_names.hpp).
#include "isam/file_names.hpp"

#include <vector>

#include "platform/dos_name.hpp"
#include "platform/file_system.hpp"

namespace termello::isam {

namespace {
// Turns one engine name into the file names of a database. NamesOf has SplitNames cut the name at
// each ";" and then passes the part that belongs to each file through WithExtension. The functions
// work on text alone: no file is opened and nothing is kept between calls.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }
}  // namespace

NameParts SplitNames(std::string_view name) {
  const std::string clean(name);
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t semi = clean.find(';', start);
    parts.push_back(clean.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  NameParts out;
  out.data = parts[0];
  // An empty index part names nothing: the index file then lies beside the data file.
  out.index = parts.size() > 1 && !parts[1].empty() ? parts[1] : parts[0];
  // Further parts are ignored. "a;;c" gives data "a", index "a" and save "c".
  if (parts.size() > 2) out.save = parts[2];
  return out;
}

std::string WithExtension(std::string_view name, std::string_view extension) {
  std::string out(name);
  // Example: in "c:\data.old\kunde" the last "." belongs to the folder, as a separator follows it,
  // so the result is "c:\data.old\kunde.DAT" and not "c:\data.DAT".
  const std::size_t dot = out.rfind('.');
  bool isExtension = dot != std::string::npos;
  if (isExtension)
    for (std::size_t i = dot + 1; i < out.size(); ++i)
      if (IsSeparator(out[i])) isExtension = false;
  if (isExtension) {
    if (platform::SameDosName(std::string_view(out).substr(dot + 1), extension)) return out;
    out.resize(dot);
  }
  out += '.';
  out += extension;
  return out;
}

namespace {
FileNames NamesOfParts(const NameParts& parts) {
  FileNames f;
  f.data = WithExtension(parts.data, ext::kData);
  f.index = WithExtension(parts.index, ext::kIndex);
  f.dialog = WithExtension(parts.data, ext::kDialog);
  f.separateSave = !parts.save.empty();
  f.save = WithExtension(f.separateSave ? parts.save : parts.data, ext::kSave);
  f.message = WithExtension(parts.data, ext::kMessage);
  return f;
}

std::string_view LastComponent(std::string_view path) {
  const std::size_t sep = path.find_last_of("\\/");
  return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

std::string Capitals(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(platform::DosUpper(static_cast<unsigned char>(c)));
  return out;
}

std::string SmallLetters(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A file beside the data file that an older program or a DOS station made in another case
// ("KLASSE 1.DIA" beside "Klasse 1.Dat") is used where it lies: the spellings such programs
// made are tried by name, one look-up each, and the folder is never read for it.
std::string ExistingSpelling(const platform::FileSystem& fs, const std::string& name) {
  if (fs.ExistsAsWritten(name)) return name;
  const std::string last(LastComponent(name));
  const std::size_t dot = last.rfind('.');
  const std::string smallExtension =
      dot == std::string::npos ? last : last.substr(0, dot) + SmallLetters(last.substr(dot));
  for (const std::string& other : {smallExtension, Capitals(last), SmallLetters(last)}) {
    if (other == last) continue;
    std::string candidate = WithLastComponent(name, other);
    if (fs.ExistsAsWritten(candidate)) return candidate;
  }
  return name;
}

// `name` with its last component as the disk spells it, when it exists.
std::string FoundSpelling(const platform::FileSystem& fs, const std::string& name) {
  if (!fs.Exists(name)) return name;
  return WithLastComponent(name, platform::ProgramSpelling(LastComponent(fs.Resolve(name))));
}
}  // namespace

std::string WithLastComponent(std::string_view path, std::string_view component) {
  const std::size_t sep = path.find_last_of("\\/");
  std::string out(sep == std::string_view::npos ? std::string_view() : path.substr(0, sep + 1));
  out += component;
  return out;
}

FileNames WrittenNamesOf(std::string_view name) { return NamesOfParts(SplitNames(name)); }

FileNames NamesOf(std::string_view name) {
  NameParts parts = SplitNames(name);
  const bool indexBeside = parts.index == parts.data;
  FileNames f = NamesOfParts(parts);
  const platform::FileSystem& fs = platform::Files();
  if (f.data.empty()) return f;
  if (!fs.Exists(f.data)) {
    // Without a data file (a rebuild cut off after setting it aside) nothing gives the
    // spelling: the others are found as any name is, without regard to case.
    for (std::string* other : {&f.index, &f.dialog, &f.save, &f.message}) *other = FoundSpelling(fs, *other);
    return f;
  }
  // The disk's last component in the program's spelling, so that it goes back to the disk as
  // the same bytes (dos_name.hpp).
  const std::string onDisk = platform::ProgramSpelling(LastComponent(fs.Resolve(f.data)));
  const std::string data = f.data;
  parts.data = WithLastComponent(parts.data, onDisk);
  if (indexBeside) parts.index = parts.data;
  f = NamesOfParts(parts);
  f.data = data;
  if (indexBeside) f.index = ExistingSpelling(fs, f.index);
  f.dialog = ExistingSpelling(fs, f.dialog);
  if (!f.separateSave) f.save = ExistingSpelling(fs, f.save);
  f.message = ExistingSpelling(fs, f.message);
  return f;
}

}  // namespace termello::isam
