// File-name rules of the engine (see file_names.hpp).
#include "isam/file_names.hpp"

#include <vector>

#include "platform/dos_name.hpp"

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

FileNames NamesOf(std::string_view name) {
  const NameParts parts = SplitNames(name);
  FileNames f;
  f.data = WithExtension(parts.data, ext::kData);
  f.index = WithExtension(parts.index, ext::kIndex);
  f.dialog = WithExtension(parts.data, ext::kDialog);
  f.separateSave = !parts.save.empty();
  f.save = WithExtension(f.separateSave ? parts.save : parts.data, ext::kSave);
  f.message = WithExtension(parts.data, ext::kMessage);
  return f;
}

}  // namespace termello::isam
