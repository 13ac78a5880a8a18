// The option file of a database and the text-file helpers of the database selection.
#include "shell/option_file.hpp"

#include <algorithm>

#include "platform/cp437.hpp"
#include "platform/whole_file_replace.hpp"
#include "shell/message_boxes.hpp"
#include "shell/session.hpp"
#include "shell/shell_globals.hpp"

namespace termello::shell {

using platform::Cp437;

namespace {
constexpr std::size_t kChunk = 4096;
constexpr char kCtrlZ = 0x1A;
constexpr std::size_t kOptionLineLimit = 30;

// The part of a name after its last separator.
std::size_t NameStart(std::string_view name) {
  // A colon counts as a separator too, so a drive prefix stays with the folder part:
  // "C:klasse.Dat" starts at 2, a bare "klasse.Dat" at 0.
  const std::size_t sep = name.find_last_of("\\/:");
  return sep == std::string_view::npos ? 0 : sep + 1;
}
}  // namespace


std::string ArtTextOf(bool auswahl, bool vorgabe) {
  if (auswahl) return std::string(Cp437("Klausuren/Termine"));
  return vorgabe ? std::string(Cp437("Klausuren")) : std::string(Cp437("Termine"));
}

std::string OptionFileName(std::string_view databaseName) {
  const std::size_t start = NameStart(databaseName);
  std::string_view base = databaseName.substr(start);
  // The dot is searched in the base name alone, so a dot in a folder name cuts nothing, and the
  // first dot wins: "/a.b/klasse.x.Dat" becomes "/a.b/klasse.opt".
  const std::size_t dot = base.find('.');
  if (dot != std::string_view::npos) base = base.substr(0, dot);
  return std::string(databaseName.substr(0, start)) + std::string(base) + ".opt";
}


// ---- reading ---------------------------------------------------------------------------------

bool TextLineReader::Open(std::string_view name) {
  auto r = platform::Files().Open(name, platform::OpenMode::kRead);
  if (!r.ok()) return false;
  file_ = std::move(r.value);
  return true;
}

// Drops the text already handed out and appends the next chunk. False means that nothing was added
// and nothing will follow; end_ stays set, so later calls no longer touch the file.
bool TextLineReader::Fill() {
  if (end_ || !file_) return false;
  buffer_.erase(0, at_);
  at_ = 0;
  char chunk[kChunk];
  const auto r = file_->ReadAt(pos_, chunk, kChunk);
  if (!r.ok()) {
    failed_ = end_ = true;
    return false;
  }
  if (r.value == 0) {
    end_ = true;
    return false;
  }
  pos_ += r.value;
  std::string_view got(chunk, r.value);
  const std::size_t z = got.find(kCtrlZ);
  // Text before the Ctrl+Z still counts as a success; only a chunk that begins with it returns
  // false at once.
  if (z != std::string_view::npos) {
    got = got.substr(0, z);
    end_ = true;
  }
  buffer_.append(got);
  return !got.empty() || !end_;
}

bool TextLineReader::Next(std::string& line) {
  line.clear();
  // A line exists only if there is at least one unread byte, so the line end closing the last line
  // yields no extra empty line.
  while (at_ >= buffer_.size())
    if (!Fill()) return false;
  for (;;) {
    const std::size_t nl = buffer_.find('\n', at_);
    const std::size_t stop = nl == std::string::npos ? buffer_.size() : nl;
    // With a limit of 30, up to 31 characters are gathered: 30 plus CR loses the CR below, while a
    // line of 40 is cut from 31 to 30.
    if (line.size() < limit_ + 1)  // one more, for a CR before the line end
      line.append(buffer_, at_, std::min(stop - at_, limit_ + 1 - line.size()));
    // Moves on even when nothing more was appended; this skips the rest of an overlong line
    // without storing it.
    at_ = stop;
    if (nl != std::string::npos) {
      ++at_;
      break;
    }
    // The text ended without a line end: what was gathered still counts as a line. After a read
    // error it may be incomplete, so callers must ask ReadFailed.
    if (!Fill()) break;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > limit_) line.resize(limit_);
  return true;
}

// ---- writing ---------------------------------------------------------------------------------

void ReplaceHint(Session& session, std::string_view name, const platform::ReplaceResult& r) {
  switch (r.failed) {
    case platform::ReplaceStep::kNone: break;
    case platform::ReplaceStep::kCreate:
    case platform::ReplaceStep::kWrite: FileOpenHint(session, name); break;
    case platform::ReplaceStep::kCommit:
    case platform::ReplaceStep::kFolder: FileCloseHint(session); break;
  }
}

bool WriteTextLines(Session& session, std::string_view name, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  const platform::ReplaceResult r = platform::ReplaceWhole(platform::Files(), name, text);
  ReplaceHint(session, name, r);
  return r.ok();
}

// ---- the option file -------------------------------------------------------------------------

void CreateOptionFile(Session& session, std::string_view databaseName) {
  const std::string name = OptionFileName(databaseName);
  // Asked only where the answers can be stored; the file itself is written whole after them.
  if (!platform::CanReplaceWhole(platform::Files(), name).ok()) {
    FileOpenHint(session, name);
    return;
  }
  using toolkit::Answer;
  // An option that nobody chose is not written: the file stays as it was.
  const Answer choose = AskYesNo(session, 0, Cp437("^ Wollen Sie wählbar Klausuren und Termine^in der Datenbank verwalten ?"), true, 66);
  if (choose == Answer::kNone) return;
  const Answer klausur =
      choose == Answer::kJa ? AskYesNo(session, 0, Cp437("^ Vorauswahl auf Klausur ?^ (Sonst Termin)"), true, 67)
                            : AskYesNo(session, 0, Cp437("^ Möchten Sie nur Klausuren verwalten ?^ (Sonst Termine)"), true, 68);
  if (klausur == Answer::kNone) return;
  const std::vector<std::string> lines{
      std::string(choose == Answer::kJa ? Cp437("Auswahl=J") : Cp437("Auswahl=N")),
      std::string(klausur == Answer::kJa ? Cp437("Vorgabe=K") : Cp437("Vorgabe=T"))};
  (void)WriteTextLines(session, name, lines);  // a failure has shown its hint; the options are read next
}

namespace {

// A database copied without its option file: the options a new database starts with, stored
// once, so that the next opening finds them. ReadOnly writes nothing.
void UseDefaultOptions(Session& session, std::string_view databaseName) {
  DatabaseOptions& o = session.options;
  o = DatabaseOptions{};
  if (session.settings.ReadOnlyMode) return;
  // A file that cannot be written has shown its hint; the options hold for this opening.
  const std::vector<std::string> lines{o.Auswahl ? "Auswahl=J" : "Auswahl=N",
                                       o.Vorgabe ? "Vorgabe=K" : "Vorgabe=T"};
  (void)WriteTextLines(session, OptionFileName(databaseName), lines);
}

}  // namespace

void ReadOptionFile(Session& session, std::string_view databaseName) {
  std::string name = OptionFileName(databaseName);
  TextLineReader reader(kOptionLineLimit);
  bool open = reader.Open(name);
  if (!open && NameStart(name) != 0) {
    // Beside the database there is none: the current directory may still hold it.
    const std::string here = name.substr(NameStart(name));
    if (platform::Files().Exists(here)) {
      name = here;
      open = reader.Open(name);
    }
  }
  if (!open && !platform::Files().Exists(name)) {
    UseDefaultOptions(session, databaseName);
    return;
  }
  if (!open) {
    FileOpenHint(session, name);
    return;
  }
  std::string first, second;
  reader.Next(first);
  reader.Next(second);
  if (reader.ReadFailed()) {
    FileOpenHint(session, name);
    return;
  }
  DatabaseOptions& o = session.options;
  o.Auswahl = !first.empty() && first.back() == 'J';
  o.Vorgabe = !second.empty() && second.back() == 'K';
  o.ArtText = ArtTextOf(o.Auswahl, o.Vorgabe);
}

}  // namespace termello::shell
