// The help file: topics addressed by number, each with a title and lines of text that may hold
// cross-references to other topics.
//
// Format (CP437 text, lines ended by LF or CR LF):
//   line 1          exactly "TERMELLO-HILFE 1"
//   "# ..."         comment lines, before the first topic (empty lines are allowed there too)
//   "@@ N Title"    starts topic N (decimal 1..65535, one blank, a title that is not empty)
//   other lines     the topic's text as shown; trailing empty lines of a topic are dropped
//   "{Text|N}"      inside a text line: a cross-reference shown as Text, leading to topic N
//
// Contract:
// - Open reads the file through platform::Files() and counts its size against platform::Heap()
//   for as long as the HelpFile holds it. Status: 0; status::kFileNotFound (2) when the file does
//   not exist; status::kInsufficientMemory (8) when the heap refuses; status::kBadHelpFile (8220)
//   when the file breaks the format: a wrong line 1, a "@@" line without a valid number or a
//   title, a number given twice, a malformed cross-reference or one naming a missing topic, text
//   before the first topic, or no topic at all; another DOS error number when the file cannot be
//   read. On failure the HelpFile holds no topics.
// - Tabs in text lines are expanded to the next multiple of 8 columns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/heap_budget.hpp"

namespace termello::toolkit {

inline constexpr std::string_view kHelpMagic = "TERMELLO-HILFE 1";

struct HelpLink {
  int line = 0;    // 0-based line of the topic
  int column = 0;  // 0-based column in the shown line
  int length = 0;  // of the shown text
  std::uint16_t target = 0;
};

struct HelpTopic {
  std::uint16_t number = 0;
  std::string title;
  std::vector<std::string> lines;  // as shown (references replaced by their text)
  std::vector<HelpLink> links;     // in reading order
};

class HelpFile {
 public:
  int Open(std::string_view fileName);
  // Parses the bytes of a help file (status 0 or 8220).
  int Parse(std::string_view bytes);

  const std::vector<HelpTopic>& Topics() const { return topics_; }
  // The topic with number n, or nullptr.
  const HelpTopic* Find(std::uint16_t n) const;
  // Position of topic n in Topics(), or -1.
  int IndexOf(std::uint16_t n) const;

 private:
  std::vector<HelpTopic> topics_;
  platform::HeapReservation reservation_;
};

}  // namespace termello::toolkit
