// Built-in names, the colour names and the byte image of Termello.loc.
#include "records/names_tables.hpp"

#include <algorithm>
#include <cstring>

#include "platform/cp437.hpp"

namespace termello::records {

std::string NameEntry::str() const {
  // The text starts at raw[1]. A length byte of 200 still yields 20 characters, so the read stays
  // inside the 21-byte array.
  return std::string(reinterpret_cast<const char*>(raw.data() + 1), std::min<std::size_t>(raw[0], kNameMax));
}

void NameEntry::assign(std::string_view s) {
  // Longer names are cut to 20 bytes without notice, which keeps the length byte valid for
  // DecodeNamesFile.
  const std::size_t n = std::min(s.size(), kNameMax);
  raw[0] = static_cast<std::uint8_t>(n);
  std::copy_n(s.begin(), n, raw.begin() + 1);  // s may be empty and null
}

NamesTables BuiltInNames() {
  static constexpr const char* kFach[kNameCount] = {
      "?",        "Deutsch",  "English",    "Mathe",  "Physik", "Chemie",         "Biologie",
      "Erdkunde", "Gemeinschaftskunde", "Wirtschaftskunde", "Geschichte", "Musik", "Bildende Kunst",
      "Religion", "Sport",    "Frei1",      "Frei2",  "Frei3",  "Frei4",          "Frei5",
      "Frei6"};
  NamesTables t;
  for (std::size_t i = 0; i < kNameCount; ++i) {
    t.fach[i].assign(kFach[i]);
    t.lehrer[i].assign(i == 0 ? std::string("?") : "Lehrer" + std::to_string(i));
    // Entries 0 to 7 get their own number as colour, entries 8 to 20 get 0.
    t.farben[i] = i < 8 ? static_cast<std::uint8_t>(i) : 0;
  }
  return t;
}

std::string FarbName(std::uint8_t colour) {
  // The position in this array is the stored colour number, so the order must not change.
  static const std::string kNames[8] = {
      platform::Cp437("Unsichtbar"), platform::Cp437("Rot"),  platform::Cp437("Schwarz"),
      platform::Cp437("HellBlau"),   platform::Cp437("Gelb"), platform::Cp437("Weiß"),
      platform::Cp437("Braun"),      platform::Cp437("Violett")};
  // DecodeNamesFile passes colour bytes on unchecked; a number from 8 up gives an empty name here.
  return colour < 8 ? kNames[colour] : std::string();
}

std::array<std::uint8_t, kNamesFileSize> EncodeNamesFile(const DisplayBytes& display, const NamesTables& names) {
  std::array<std::uint8_t, kNamesFileSize> out{};
  out[0] = display.colour;
  out[1] = display.screenMode;
  // The offset runs 2, 443, 884 and ends at 905. The copies check no bounds, so kNamesFileSize
  // must change along with kNameCount or kNameMax.
  std::size_t off = 2;
  for (const auto& e : names.fach) {
    std::memcpy(out.data() + off, e.raw.data(), e.raw.size());
    off += e.raw.size();
  }
  for (const auto& e : names.lehrer) {
    std::memcpy(out.data() + off, e.raw.data(), e.raw.size());
    off += e.raw.size();
  }
  std::memcpy(out.data() + off, names.farben.data(), names.farben.size());
  return out;
}

bool DecodeNamesFile(std::string_view bytes, DisplayBytes& display, NamesTables& names) {
  // Bytes after the first 905 are ignored, so a longer image is accepted.
  if (bytes.size() < kNamesFileSize) return false;
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // Decoding fills a local table, so a bad length byte halfway through leaves the caller's names
  // and display untouched.
  NamesTables t;
  std::size_t off = 2;
  for (auto* table : {&t.fach, &t.lehrer}) {
    for (auto& e : *table) {
      std::memcpy(e.raw.data(), p + off, e.raw.size());
      if (e.raw[0] > kNameMax) return false;
      off += e.raw.size();
    }
  }
  std::memcpy(t.farben.data(), p + off, t.farben.size());
  display.colour = p[0];
  display.screenMode = p[1];
  names = t;
  return true;
}

}  // namespace termello::records
