// Reading and writing Termello.loc through the platform's files.
#include "shell/names_file.hpp"

#include <memory>
#include <optional>
#include <string>

#include "platform/file_system.hpp"
#include "platform/whole_file_replace.hpp"
#include "records/names_tables.hpp"
#include "shell/display_settings.hpp"
#include "shell/message_boxes.hpp"
#include "shell/session.hpp"
#include "toolkit/colours.hpp"

namespace termello::shell {

using platform::Cp437;

namespace {

void NamesFileHint(Session& session) {
  ShowHint(session, 0, Cp437("Datei: Termello.loc konnte NICHT geöffnet werden !"));
}

// Up to the 905 bytes of a names file; false when a read fails.
bool ReadImage(platform::File& file, std::string& image) {
  image.assign(records::kNamesFileSize, '\0');
  std::size_t got = 0;
  while (got < image.size()) {
    const auto r = file.ReadAt(got, image.data() + got, image.size() - got);
    if (!r.ok()) return false;
    if (r.value == 0) break;
    got += r.value;
  }
  image.resize(got);
  return true;
}

// The file as it stands (nothing when it cannot be read, or is longer than a names file).
std::optional<std::string> OnDisk(platform::FileSystem& fs) {
  auto opened = fs.Open(kNamesFileName, platform::OpenMode::kRead);
  if (!opened.ok()) return std::nullopt;
  std::string image;
  if (!ReadImage(*opened.value, image)) return std::nullopt;
  const auto size = opened.value->Size();
  if (!size.ok() || size.value != image.size()) return std::nullopt;
  return image;
}

}  // namespace

bool ReadNamesFile(Session& session, bool applyDisplay, std::string_view name) {
  auto opened = platform::Files().Open(name, platform::OpenMode::kRead);
  if (!opened.ok()) {
    NamesFileHint(session);
    return false;
  }
  std::string image;
  const bool read = ReadImage(*opened.value, image);
  opened.value.reset();
  records::DisplayBytes display;
  records::NamesTables tables;
  // A short or damaged file is refused whole: half of it must not replace the built-in names,
  // and a length byte above 20 must never make a name longer than its field.
  if (!read || !records::DecodeNamesFile(image, display, tables)) {
    NamesFileHint(session);
    return false;
  }
  session.display.ColourDisplay = display.colour;
  session.display.ScreenMode = display.screenMode;
  if (applyDisplay)
    ApplyDisplaySettings(session);
  else
    toolkit::SetColourDisplay(display.colour == 1 ? toolkit::kColourOn : toolkit::kColourAutomatic);
  session.records.names = tables;
  return true;
}

bool WriteNamesFile(Session& session) {
  platform::FileSystem& fs = platform::Files();
  const records::DisplayBytes display{StoredColourByte(session), session.display.ScreenMode};
  const auto encoded = records::EncodeNamesFile(display, session.records.names);
  const std::string image(encoded.begin(), encoded.end());
  // Unchanged names are not written again: a write that is not made cannot lose the file.
  if (OnDisk(fs) == image) return true;
  // Written whole: a kill or a power cut half way must not leave the pupil without names.
  if (!platform::ReplaceWhole(fs, kNamesFileName, image).ok()) {
    NamesFileHint(session);
    return false;
  }
  return true;
}

}  // namespace termello::shell
