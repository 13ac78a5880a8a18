// Text files over platform::Files(), with the hints of a failing open or close.
#include "shell/file_routines.hpp"

#include <algorithm>

#include "platform/cp437.hpp"
#include "platform/dos_name.hpp"
#include "shell/box_layout.hpp"
#include "shell/message_boxes.hpp"

namespace termello::shell {

using platform::Cp437;

namespace {
constexpr std::size_t kChunk = 4096;
constexpr char kCtrlZ = 0x1A;

// A hint box is at most 60 columns wide.
constexpr std::size_t kNameInBox = 56;

}  // namespace

void FileOpenHint(Session& session, std::string_view name) {
  ShowHint(session, 0, NameInLine(Cp437("Datei : "), name, Cp437(" konnte NICHT^geöffnet werden !")));
}

void FileCloseHint(Session& session) { ShowHint(session, 0, Cp437("Datei konnte NICHT geschlossen werden !")); }

// With width 10, "ABCDEFGHIJKL" becomes "...FGHIJKL": three dots and the last seven characters. At
// width 3 or less the dots would leave no room for the name, so only its end is shown.
std::string TailShown(std::string_view name, std::size_t width) {
  if (name.size() <= width) return std::string(name);
  if (width <= 3) return std::string(name.substr(name.size() - width));
  return "..." + std::string(name.substr(name.size() - (width - 3)));
}

// A name that keeps the disk's bytes is shown readable (dos_name.hpp), and cut as shown, never
// inside one of its characters.
std::string NameInBox(std::string_view name) { return TailShown(platform::ShownName(name), kNameInBox); }

// Only the text on the name's own line takes room from it: what follows the last "^" of `before`
// and what precedes the first "^" of `after`. For FileOpenHint that is 8 + 13 = 21 columns, the
// second line not counted. The name gets at least 4 columns, enough for the dots and one
// character.
std::string NameInLine(std::string_view before, std::string_view name, std::string_view after) {
  const std::size_t caret = before.rfind('^');
  const std::size_t lead = caret == std::string_view::npos ? before.size() : before.size() - caret - 1;
  const std::size_t trail = std::min(after.find('^'), after.size());
  const std::size_t used = lead + trail;
  constexpr auto kInside = static_cast<std::size_t>(kWidestBoxInside);
  const std::size_t room = used + 4 < kInside ? kInside - used : 4;
  return std::string(before) + TailShown(platform::ShownName(name), room) + std::string(after);
}

// Drops the bytes already consumed and appends the next chunk, so any index into buffer_ is
// invalid afterwards. A read error ends the text just as the real end does.
bool TextFile::Fill() {
  if (end_ || !file_) return false;
  buffer_.erase(0, bufferPos_);
  bufferPos_ = 0;
  char chunk[kChunk];
  const auto r = file_->ReadAt(pos_, chunk, kChunk);
  if (!r.ok() || r.value == 0) {
    end_ = true;
    return false;
  }
  pos_ += r.value;
  buffer_.append(chunk, r.value);
  const std::size_t z = buffer_.find(kCtrlZ);
  if (z != std::string::npos) {
    buffer_.resize(z);
    // Nothing behind the Ctrl+Z is kept or read later, even if the file goes on.
    end_ = true;
  }
  return true;
}

bool TextFile::Eof() {
  // A loop, because Fill can succeed and still add nothing when the chunk begins with Ctrl+Z.
  while (bufferPos_ >= buffer_.size())
    if (!Fill()) return true;
  return false;
}

bool TextFile::ReadLine(std::string& line) {
  line.clear();
  if (Eof()) return false;
  for (;;) {
    const std::size_t nl = buffer_.find('\n', bufferPos_);
    if (nl != std::string::npos) {
      line.append(buffer_, bufferPos_, nl - bufferPos_);
      bufferPos_ = nl + 1;
      break;
    }
    // The unfinished part is moved into `line` before Fill discards it, so a line may span several
    // chunks.
    line.append(buffer_, bufferPos_, std::string::npos);
    bufferPos_ = buffer_.size();
    // A last line without a line end still counts as a line.
    if (!Fill()) break;
  }
  // Done on the assembled line, so a CR and LF split between two chunks are handled too.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool TextFile::Write(std::string_view text) {
  if (!file_) return false;
  const auto r = file_->WriteAt(pos_, text.data(), text.size());
  // A short write counts as failed and leaves pos_ where it was; writeFailed_ stays set so that
  // CloseTextFile reports it even if the caller ignored the result.
  if (!r.ok() || r.value != text.size()) {
    writeFailed_ = true;
    return false;
  }
  pos_ += r.value;
  return true;
}

bool TextFile::WriteLine(std::string_view line) {
  return Write(line) && Write("\r\n");
}

bool OpenTextRead(Session& session, TextFile& file, std::string_view name) {
  file = TextFile();
  file.name_ = std::string(name);
  auto r = platform::Files().Open(file.name_, platform::OpenMode::kRead);
  if (!r.ok()) {
    FileOpenHint(session, file.name_);
    return false;
  }
  file.file_ = std::move(r.value);
  return true;
}

bool CreateTextFile(Session& session, TextFile& file, std::string_view name) {
  file = TextFile();
  file.name_ = std::string(name);
  auto r = platform::Files().Create(file.name_);
  if (!r.ok()) {
    FileOpenHint(session, file.name_);
    return false;
  }
  file.file_ = std::move(r.value);
  file.writing_ = true;
  return true;
}

// The outcome is gathered before the reset, which releases the file and clears the flags on
// failure too. Only a file being written is synced, and closing one that is not open counts as a
// failure with its hint.
bool CloseTextFile(Session& session, TextFile& file) {
  bool ok = !file.writeFailed_;
  if (file.file_ && file.writing_ && file.file_->Sync() != platform::dos::kOk) ok = false;
  const bool wasOpen = file.file_ != nullptr;
  file = TextFile();
  if (!wasOpen || !ok) {
    FileCloseHint(session);
    return false;
  }
  return true;
}

}  // namespace termello::shell
