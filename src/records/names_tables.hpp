// The names behind the small numbers a record stores: subjects (FachNamen), teachers or firms
// (LehrerNamen), the colour of each subject line (FachFarben) and the colour names (FarbNamen).
// They are installation settings kept in Termello.loc, whose byte image this module also owns:
//
//   off  size  contents
//     0     1  1 if ColourDisplay is 1, else 0
//     1     1  ScreenMode (0 25 lines, 1 28, 2 30, 4 50)
//     2   441  FachNamen: 21 entries of 21 bytes (length byte, then the characters, then whatever
//              the entry held before; zero bytes in the built-in table)
//   443   441  LehrerNamen, the same layout
//   884    21  FachFarben, one colour number 0..7 per subject line
//
// Entries are kept as their raw 21 bytes so that a file is written back as it was read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace termello::records {

inline constexpr std::size_t kNameCount = 21;  // entry 0 is "?" (nothing chosen)
inline constexpr std::size_t kNameMax = 20;
inline constexpr std::size_t kNamesFileSize = 905;

// One stored name: a length byte and 20 characters.
class NameEntry {
 public:
  std::array<std::uint8_t, kNameMax + 1> raw{};
  // The text; a length byte above 20 never makes it longer than the field.
  std::string str() const;
  // Sets length and characters; the bytes behind the new text stay as they were.
  void assign(std::string_view s);
};

struct NamesTables {
  std::array<NameEntry, kNameCount> fach;
  std::array<NameEntry, kNameCount> lehrer;
  std::array<std::uint8_t, kNameCount> farben{};
};

// The built-in tables.
NamesTables BuiltInNames();

// The name of subject or teacher i in `names`; empty for a number beyond the tables.
inline std::string FachName(const NamesTables& names, std::size_t i) {
  return i < kNameCount ? names.fach[i].str() : std::string();
}
inline std::string LehrerName(const NamesTables& names, std::size_t i) {
  return i < kNameCount ? names.lehrer[i].str() : std::string();
}

// FarbNamen: the fixed names of the colour numbers 0..7 (0 "Unsichtbar": not drawn).
std::string FarbName(std::uint8_t colour);

// The display bytes of the names file.
struct DisplayBytes {
  std::uint8_t colour = 0;  // 1 = colour display chosen
  std::uint8_t screenMode = 0;
};

std::array<std::uint8_t, kNamesFileSize> EncodeNamesFile(const DisplayBytes& display, const NamesTables& names);
// False (and nothing changed) when the image is not a names file this program can take over:
// shorter than 905 bytes or a length byte above 20.
[[nodiscard]] bool DecodeNamesFile(std::string_view bytes, DisplayBytes& display, NamesTables& names);

}  // namespace termello::records
