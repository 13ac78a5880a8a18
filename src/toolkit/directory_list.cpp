// The directory list: reading and sorting a directory, drawing the window, keys and mouse.
#include "toolkit/directory_list.hpp"

#include <algorithm>

#include "platform/cp437.hpp"
#include "platform/dos_name.hpp"
#include "toolkit/directory_mask.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/status.hpp"

namespace termello::toolkit {

namespace key = platform::key;

namespace {

// Lists one directory at a time and lets the user move between directories until a file is chosen
// or the list is left. Read builds the entries, and Init and EnterDirectory take them over only
// when the whole read succeeded. Run turns commands and mouse events into SetChoice, Activate,
// GoUp or JumpTo, which share directory_, entries_, the 1-based choice_ and top_, the line in the
// first row. Entry positions in the code are 1-based lines, so entries_ is indexed with line - 1.
// Init must succeed before Run or Draw has any effect.
constexpr auto kNoFiles = platform::Cp437("Keine Dateien");
constexpr std::string_view kUp = "..";
constexpr std::string_view kCut = "..";  // stands for the part of a long path cut away

// Name order as a DOS user sees it: case folded first, the bytes only to keep the order total.
bool NameLess(const std::string& a, const std::string& b) {
  // The unsigned char step keeps bytes above 127 from reaching DosUpper as negative values.
  const auto up = [](char c) { return platform::DosUpper(static_cast<unsigned char>(c)); };
  const bool aBefore = std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return up(x) < up(y); });
  const bool bBefore = std::lexicographical_compare(
      b.begin(), b.end(), a.begin(), a.end(), [&](char x, char y) { return up(x) < up(y); });
  // Equal flags mean that the folded names are the same, so the bytes decide: "A.DAT" stands
  // before "a.dat". std::sort needs such a consistent strict order.
  if (aBefore != bBefore) return aBefore;
  return a < b;
}

// The size charged to the heap budget: each name's length plus one byte, so ".." and "A.DAT" count
// 3 + 6 = 9.
std::size_t Bytes(const std::vector<DirectoryEntry>& entries) {
  std::size_t n = 0;
  for (const auto& e : entries) n += e.name.size() + 1;
  return n;
}

}  // namespace

// The window comes first, then the pattern, then the directory, because Read filters with
// pattern_. The file system is kept by pointer and must outlive the list.
int DirectoryList::Init(const Rect& inside, std::string_view header, std::string_view mask,
                        platform::FileSystem& fs, const ListColours& colours,
                        std::optional<FrameChars> frame) {
  fs_ = &fs;
  result_ = std::string(kCancelled);
  attrs_ = Resolve(colours);
  const WindowAttrs w{attrs_.frame, attrs_.header, attrs_.item, attrs_.scrollBar,
                      attrs_.scrollThumb};
  const int s = window_.Init(inside, frame, w);
  if (s != status::kOk) return s;
  window_.SetHeader(header);
  commands_.Add(kCmdBackspace, key::kBackspace);

  const SplitDirectoryMask split = SplitMask(mask);
  pattern_ = split.pattern;
  std::string dir;
  if (split.directory.empty()) {
    dir = fs.CurrentDirectory();
  } else {
    // The disk's spelling of the folder, as the program spells it: the frame shows it and the
    // chosen name goes back to the file system from it.
    dir = platform::ProgramSpelling(fs.Resolve(split.directory));
    // A path that is still relative is put under the current directory, since NormalisePath
    // expects an absolute one.
    if (dir.empty() || dir.front() != '/') dir = JoinPath(fs.CurrentDirectory(), dir);
  }
  dir = NormalisePath(dir);

  std::vector<DirectoryEntry> entries;
  platform::HeapReservation reservation;
  if (!Read(dir, entries, reservation)) {
    // Read leaves the reservation untouched when listing fails, so one that is not ok means the
    // budget refused the entries. The window is then replaced by a fresh one, which gives up what
    // Init had set up.
    const bool memory = !reservation.ok();
    window_ = Window();
    return memory ? status::kInsufficientMemory : status::kFileNotFound;
  }
  directory_ = dir;
  entries_ = std::move(entries);
  entriesReservation_ = std::move(reservation);
  // No entry at all is possible only at the root, as other directories have at least "..".
  choice_ = entries_.empty() ? 0 : 1;
  top_ = 1;
  return status::kOk;
}

// Fills out before asking for the reservation, so out may hold entries even when the result is
// false; callers pass local variables and move them into the members only on success.
bool DirectoryList::Read(const std::string& hostPath, std::vector<DirectoryEntry>& out,
                         platform::HeapReservation& reservation) const {
  auto listed = fs_->List(hostPath);
  if (!listed.ok()) return false;
  std::vector<DirectoryEntry> dirs, files;
  for (auto& e : listed.value) {
    // Skipping these names keeps two rules: an entry named ".." is always the list's own, and no
    // name is empty, so JumpTo may read its first character.
    if (e.name.empty() || e.name.front() == '.') continue;
    // Directories bypass the pattern, so the user can still pass through them under a mask such as
    // "*.dat".
    if (e.isDirectory) {
      dirs.push_back(DirectoryEntry{std::move(e.name), true});
    } else if (MatchesPattern(e.name, pattern_)) {
      files.push_back(DirectoryEntry{std::move(e.name), false});
    }
  }
  const auto byName = [](const DirectoryEntry& a, const DirectoryEntry& b) {
    return NameLess(a.name, b.name);
  };
  std::sort(dirs.begin(), dirs.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  out.clear();
  // Added after sorting so that it stays on top.
  if (NormalisePath(hostPath) != "/") out.push_back(DirectoryEntry{std::string(kUp), true});
  out.insert(out.end(), std::make_move_iterator(dirs.begin()), std::make_move_iterator(dirs.end()));
  out.insert(out.end(), std::make_move_iterator(files.begin()),
             std::make_move_iterator(files.end()));
  reservation = platform::HeapReservation(Bytes(out));
  return reservation.ok();
}

bool DirectoryList::EnterDirectory(std::string_view hostPath, std::string_view highlight) {
  if (!window_.IsInit()) return false;
  const std::string dir = NormalisePath(hostPath);
  std::vector<DirectoryEntry> entries;
  // The old entries' reservation is given back first, so a directory as large as the one shown
  // is never refused for the sake of counting both at once.
  entriesReservation_ = platform::HeapReservation();
  platform::HeapReservation reservation;
  if (!Read(dir, entries, reservation)) {
    entriesReservation_ = platform::HeapReservation(Bytes(entries_));
    return false;
  }
  directory_ = dir;
  entries_ = std::move(entries);
  entriesReservation_ = std::move(reservation);
  choice_ = entries_.empty() ? 0 : 1;
  top_ = 1;
  if (!highlight.empty()) {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const DirectoryEntry& e) {
      return e.isDirectory && e.name == highlight;
    });
    // The iterator offset is 0-based and choices are 1-based. After going up from "/home/pupil",
    // the bar stands on "pupil" in "/home".
    if (it != entries_.end()) SetChoice(static_cast<int>(it - entries_.begin()) + 1);
  }
  if (window_.Shown()) {
    // The frame comes first because the new directory changes both the path and the need for a
    // scroll bar.
    UpdateFrame();
    Repaint();
  }
  return true;
}

bool DirectoryList::GoUp() {
  if (AtRoot()) return false;
  return EnterDirectory(ParentPath(directory_), LastComponent(directory_));
}

void DirectoryList::SetChoice(int choice) {
  if (entries_.empty()) {
    choice_ = 0;
    return;
  }
  choice_ = std::clamp(choice, 1, Count());
  if (choice_ < top_) top_ = choice_;
  if (choice_ > top_ + Rows() - 1) top_ = choice_ - Rows() + 1;
  if (window_.Shown()) Repaint();
}

bool DirectoryList::HasNote() const {
  return std::none_of(entries_.begin(), entries_.end(),
                      [](const DirectoryEntry& e) { return !e.isDirectory; });
}

int DirectoryList::Lines() const { return Count() + (HasNote() ? 1 : 0); }

std::string DirectoryList::RowText(int line) const {
  if (line >= 1 && line <= Count()) {
    // A name CP437 cannot hold is kept as the disk's bytes in the entry, which is what Enter
    // gives back; the row shows it readable.
    const DirectoryEntry& e = entries_[static_cast<std::size_t>(line - 1)];
    const std::string shown = platform::ShownName(e.name);
    return e.isDirectory ? "[" + shown + "]" : shown;
  }
  if (line == Count() + 1 && HasNote()) return std::string(kNoFiles);
  return {};
}

void DirectoryList::UpdateFrame() {
  // The path on the bottom frame line, one blank on each side; a long one keeps its end, where
  // the directory's own name stands.
  const int room = window_.FrameRect().Width() - 2 - 2;
  std::string path = platform::ShownName(directory_);
  if (room <= 0) {
    path.clear();
  } else if (static_cast<int>(path.size()) > room) {
    const auto keep = static_cast<std::size_t>(std::max(room - static_cast<int>(kCut.size()), 0));
    path = std::string(kCut).substr(0, static_cast<std::size_t>(room) - keep) +
           path.substr(path.size() - keep);
  }
  window_.SetBottomHeader(path.empty() ? std::string() : " " + path + " ");
  window_.EnableScrollBars(Lines() > Rows(), false);
  window_.DrawFrame();
}

void DirectoryList::Repaint() {
  const int width = window_.Inside().Width();
  if (top_ > std::max(1, Lines() - Rows() + 1)) top_ = std::max(1, Lines() - Rows() + 1);
  for (int row = 1; row <= Rows(); ++row) {
    const int line = top_ + row - 1;
    std::string text = RowText(line);
    // Pads short names with blanks, which wipe the row's former text, and cuts long ones to the
    // window's width.
    text.resize(static_cast<std::size_t>(width), ' ');
    window_.WriteAt(1, row, text, line == choice_ ? attrs_.highlight : attrs_.item);
  }
  if (Lines() > Rows()) window_.SetVerticalPosition(std::max(choice_, 1) - 1, Count() - 1);
}

void DirectoryList::Draw() {
  if (!window_.IsInit()) return;
  window_.Draw();
  UpdateFrame();
  Repaint();
}

void DirectoryList::Bell() const {
  if (platform::Terminal* t = window_.OnScreen().Terminal()) t->Bell();
}

bool DirectoryList::Activate() {
  if (choice_ < 1 || choice_ > Count()) {
    Bell();
    return false;
  }
  const DirectoryEntry& e = entries_[static_cast<std::size_t>(choice_ - 1)];
  if (!e.isDirectory) {
    result_ = JoinPath(directory_, e.name);
    return true;
  }
  // Entering a directory replaces entries_, so e must not be read after this call. A directory
  // gives false even on success, which keeps Run going.
  const bool moved = e.name == kUp ? GoUp() : EnterDirectory(JoinPath(directory_, e.name));
  if (!moved) Bell();
  return false;
}

void DirectoryList::JumpTo(std::uint8_t ch) {
  if (entries_.empty()) return;
  const unsigned char want = platform::DosUpper(ch);
  // Starts after the bar and ends on it, so repeating a letter walks through its matches. With 5
  // entries and choice 4 the order is 5, 1, 2, 3, 4. The stored name is compared, so a directory
  // answers to its letter, not to "[".
  for (int step = 1; step <= Count(); ++step) {
    const int i = (std::max(choice_, 1) - 1 + step) % Count();
    const std::string& name = entries_[static_cast<std::size_t>(i)].name;
    if (platform::DosUpper(static_cast<unsigned char>(name.front())) == want) {
      SetChoice(i + 1);
      return;
    }
  }
}

int DirectoryList::Run() {
  // Reset on each run, so every way out except a chosen file leaves the cancelled result.
  result_ = std::string(kCancelled);
  if (!window_.IsInit()) return kCmdQuit;
  if (!window_.Shown()) Draw();
  for (;;) {
    platform::KeyCode k = 0;
    InputEvent ev;
    const int cmd = commands_.ReadCommand(k, ev);
    switch (cmd) {
      case kCmdUp: SetChoice(choice_ - 1); break;
      case kCmdDown: SetChoice(choice_ + 1); break;
      case kCmdPgUp:
        // Moving top_ before the bar keeps the bar on its row: with 10 rows, top_ 11 and choice 13
        // become 1 and 3.
        top_ = std::max(1, top_ - Rows());
        SetChoice(choice_ - Rows());
        break;
      case kCmdPgDn:
        // Stops at the last full page: with 25 entries and 10 rows, top_ 11 becomes 16 and choice
        // 13 becomes 23. The outer max covers lists shorter than the window.
        top_ = std::max(1, std::min(top_ + Rows(), Count() - Rows() + 1));
        SetChoice(choice_ + Rows());
        break;
      case kCmdHome:
      case kCmdFirst: SetChoice(1); break;
      case kCmdEnd:
      case kCmdLast: SetChoice(Count()); break;
      case kCmdBackspace:
        // GoUp also gives false at the root, so the root is tested first and stays silent.
        if (!AtRoot() && !GoUp()) Bell();
        break;
      case kCmdSelect:
        if (Activate()) return kCmdSelect;
        break;
      case kCmdQuit: return kCmdQuit;
      case kCmdHelp: commands_.Help(helpTopic); break;
      case kCmdChar: {
        const std::uint8_t c = key::CharOf(k);
        if (c > ' ') JumpTo(c);
        break;
      }
      case kCmdMouse: {
        if (ev.kind != platform::EventKind::kMouseDown) break;
        // Tested before the position, so a right click leaves the list wherever it lands.
        if (ev.button == platform::mouse::kRight) return kCmdQuit;
        const Rect& in = window_.Inside();
        const WindowPart part = window_.HitTest(ev.x, ev.y);
        if (part == WindowPart::kVerticalBar) {
          if (ev.y == in.y1) {
            SetChoice(choice_ - 1);
          } else if (ev.y == in.y2) {
            SetChoice(choice_ + 1);
          } else {
            // The bar counts from 0 to Count() - 1, as in Repaint, hence the added 1.
            SetChoice(1 + window_.VerticalPositionAt(ev.y, Count() - 1));
          }
          break;
        }
        if (part != WindowPart::kInside) break;
        const int line = top_ + ev.y - in.y1;
        // Without this, a click on the note or a blank row would be clamped to the last entry.
        if (line > Count()) break;
        // A click only moves the bar, so that a click into a directory just entered never acts
        // on the entry that happens to stand highlighted there; a double click chooses.
        SetChoice(line);
        if (ev.doubleClick && Activate()) return kCmdSelect;
        break;
      }
      default:
        // Commands with a case above never get here, so marking one of them as an exit command
        // does not change what it does.
        if (commands_.IsExit(cmd)) return cmd;
        break;
    }
  }
}

}  // namespace termello::toolkit
