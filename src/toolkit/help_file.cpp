// Reading and checking the help file (format in help_file.hpp).
#include "toolkit/help_file.hpp"

#include <algorithm>
#include <set>

#include "platform/file_system.hpp"
#include "toolkit/status.hpp"

namespace termello::toolkit {

namespace {

// Reads a decimal number 1..65535 that fills s; 0 when s is anything else.
std::uint16_t TopicNumber(std::string_view s) {
  // At most five digits keep the sum at 99999 or below, so the range check sees the true number:
  // "65536" gives 0. Leading zeros are accepted, so "00007" is 7.
  if (s.empty() || s.size() > 5) return 0;
  unsigned v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  return v >= 1 && v <= 65535 ? static_cast<std::uint16_t>(v) : 0;
}

// The lines are views into bytes and are valid only as long as the caller's buffer is. A line end
// at the very end of the input adds no empty line after it.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// One text line: references replaced by their text, tabs expanded. False when malformed.
bool ShowLine(std::string_view raw, int lineNo, std::string& out, std::vector<HelpLink>& links) {
  out.clear();
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\t') {
      // A tab after 3 shown characters adds 5 blanks; after exactly 8 it adds 8 more. The count
      // uses the shown text, so a reference before the tab counts with its text only.
      out.append(8 - out.size() % 8, ' ');
    } else if (c == '{') {
      const std::size_t bar = raw.find('|', i + 1);
      const std::size_t close = raw.find('}', i + 1);
      // A "{" cannot stand for itself: each one must begin a complete reference, with its bar
      // before the nearest "}". A "}" outside a reference is plain text.
      if (bar == std::string_view::npos || close == std::string_view::npos || bar > close)
        return false;
      const std::string_view text = raw.substr(i + 1, bar - i - 1);
      const std::uint16_t target = TopicNumber(raw.substr(bar + 1, close - bar - 1));
      if (text.empty() || target == 0 || text.find('{') != std::string_view::npos) return false;
      // The column is taken before the text is appended, so it is the place in the shown line.
      // "See {Print|12}" is shown as "See Print" with a link at column 4, length 5, target 12.
      links.push_back(HelpLink{lineNo, static_cast<int>(out.size()), static_cast<int>(text.size()),
                               target});
      out.append(text);
      // The loop's own step then moves past the closing brace.
      i = close;
    } else {
      out.push_back(c);
    }
  }
  return true;
}

}  // namespace

int HelpFile::Parse(std::string_view bytes) {
  topics_.clear();
  const auto lines = SplitLines(bytes);
  // Each refusal goes through here, so topics read before the damaged line do not remain.
  auto damaged = [this] {
    topics_.clear();
    return status::kBadHelpFile;
  };
  if (lines.empty() || lines[0] != kHelpMagic) return damaged();
  std::set<std::uint16_t> numbers;
  for (std::size_t n = 1; n < lines.size(); ++n) {
    const std::string_view line = lines[n];
    // A line beginning with "@@" is taken as a topic header even in the middle of a text, so topic
    // text cannot begin with it.
    if (line.substr(0, 2) == "@@") {
      if (line.size() < 3 || line[2] != ' ') return damaged();
      const std::string_view rest = line.substr(3);
      const std::size_t blank = rest.find(' ');
      if (blank == std::string_view::npos) return damaged();
      // "@@ 12 Title" gives the number 12 and the title "Title". A second blank before the number
      // leaves the number empty, which TopicNumber answers with 0.
      const std::uint16_t number = TopicNumber(rest.substr(0, blank));
      const std::string_view title = rest.substr(blank + 1);
      if (number == 0 || title.find_first_not_of(' ') == std::string_view::npos) return damaged();
      if (!numbers.insert(number).second) return damaged();
      topics_.push_back(HelpTopic{number, std::string(title), {}, {}});
      continue;
    }
    if (topics_.empty()) {
      // Lines beginning with "#" are skipped only here; after the first header they are shown as
      // text.
      if (line.empty() || line[0] == '#') continue;
      return damaged();
    }
    HelpTopic& t = topics_.back();
    std::string shown;
    // The line number passed is the current line count, which is the index the shown line gets
    // when it is pushed below.
    if (!ShowLine(line, static_cast<int>(t.lines.size()), shown, t.links)) return damaged();
    t.lines.push_back(std::move(shown));
  }
  if (topics_.empty()) return damaged();
  // Targets are checked only after the last line, because a reference may name a topic that comes
  // later in the file.
  for (auto& t : topics_) {
    while (!t.lines.empty() && t.lines.back().find_first_not_of(' ') == std::string::npos)
      t.lines.pop_back();
    for (const auto& l : t.links)
      if (!numbers.count(l.target)) return damaged();
  }
  return status::kOk;
}

int HelpFile::Open(std::string_view fileName) {
  // Old topics and their reservation go first, so each early return leaves no topics and the old
  // file does not count against the new one.
  topics_.clear();
  reservation_ = platform::HeapReservation();
  auto opened = platform::Files().Open(fileName, platform::OpenMode::kRead);
  if (!opened.ok()) {
    if (opened.error == platform::dos::kFileNotFound || opened.error == platform::dos::kPathNotFound)
      return status::kFileNotFound;
    return opened.error;
  }
  auto& file = *opened.value;
  const auto size = file.Size();
  if (!size.ok()) return size.error;
  // The reservation is made before the buffer is allocated. It stays local until Parse has
  // succeeded, so a failed read or a damaged file gives the memory back on return.
  platform::HeapReservation r(static_cast<std::size_t>(size.value));
  if (!r.ok()) return status::kInsufficientMemory;
  std::string bytes(static_cast<std::size_t>(size.value), '\0');
  const auto got = file.ReadAt(0, bytes.data(), bytes.size());
  if (!got.ok()) return got.error;
  // A read that delivers less than the reported size must not leave zero bytes at the end for
  // Parse to take as text.
  bytes.resize(got.value);
  const int st = Parse(bytes);
  if (st == status::kOk) reservation_ = std::move(r);
  return st;
}

// The pointer leads into topics_ and is no longer valid after the next Open or Parse.
const HelpTopic* HelpFile::Find(std::uint16_t n) const {
  const int i = IndexOf(n);
  return i < 0 ? nullptr : &topics_[static_cast<std::size_t>(i)];
}

// Searches in file order. The position, not the topic number, is what the help window uses to step
// through topics.
int HelpFile::IndexOf(std::uint16_t n) const {
  for (std::size_t i = 0; i < topics_.size(); ++i)
    if (topics_[i].number == n) return static_cast<int>(i);
  return -1;
}

}  // namespace termello::toolkit
