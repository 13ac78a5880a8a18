// Key texts of the appointment record.
#include "records/build_key.hpp"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "isam/key_text.hpp"
#include "records/names_tables.hpp"
#include "records/real6.hpp"
#include "records/termin_satz.hpp"
#include "toolkit/picture_convert.hpp"

namespace termello::records {

namespace {
std::int32_t StoredSatzNr(const std::uint8_t* stored) {
  std::int32_t v;
  std::memcpy(&v, stored + 4 + wo::kSatzNr, 4);  // little-endian host, as the file
  return v;
}
}  // namespace

namespace {
// The date part read straight from the record's "dd.mm.yyyy" text into out[0..9]: the check at
// open builds the date key of every record, and going through a day number and two picture
// conversions each time cost most of the start. Reads as the date picture does (blanks inside a
// part are ignored, any other non-digit makes the date invalid) and writes the valid date as
// "yyyy.mm.dd"; an empty or invalid date gives "    .  .  ".
void DatumKeyPartInto(std::string_view datum, char* out) {
  // Positions of the day, month and year digits in the record's date picture.
  static constexpr int kPartOf[10] = {0, 0, -1, 1, 1, -1, 2, 2, 2, 2};
  const auto digit = [&](std::size_t i) { return i < datum.size() && datum[i] >= '0' && datum[i] <= '9'; };
  if (digit(0) && digit(1) && digit(3) && digit(4) && digit(6) && digit(7) && digit(8) && digit(9)) {
    // As the entry field stores every date: the digits are copied to their places unread.
    const toolkit::Date d{(datum[0] - '0') * 10 + (datum[1] - '0'), (datum[3] - '0') * 10 + (datum[4] - '0'),
                          (datum[6] - '0') * 1000 + (datum[7] - '0') * 100 + (datum[8] - '0') * 10 + (datum[9] - '0')};
    if (!toolkit::IsValidDate(d)) {
      std::memcpy(out, "    .  .  ", 10);
      return;
    }
    const char key[10] = {datum[6], datum[7], datum[8], datum[9], '.', datum[3], datum[4], '.', datum[0], datum[1]};
    std::memcpy(out, key, 10);
    return;
  }
  int value[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  bool invalid = false;
  for (std::size_t i = 0; i < 10; ++i) {
    const int part = kPartOf[i];
    if (part < 0) continue;
    const char c = i < datum.size() ? datum[i] : ' ';
    if (c == ' ') continue;
    if (c < '0' || c > '9') {
      invalid = true;
      break;
    }
    value[part] = value[part] * 10 + (c - '0');
    ++digits[part];
  }
  const toolkit::Date d{value[0], value[1], value[2]};
  if (invalid || digits[0] == 0 || digits[1] == 0 || digits[2] == 0 || !toolkit::IsValidDate(d)) {
    std::memcpy(out, "    .  .  ", 10);
    return;
  }
  out[0] = static_cast<char>('0' + d.year / 1000);
  out[1] = static_cast<char>('0' + d.year / 100 % 10);
  out[2] = static_cast<char>('0' + d.year / 10 % 10);
  out[3] = static_cast<char>('0' + d.year % 10);
  out[4] = '.';
  out[5] = static_cast<char>('0' + d.month / 10);
  out[6] = static_cast<char>('0' + d.month % 10);
  out[7] = '.';
  out[8] = static_cast<char>('0' + d.day / 10);
  out[9] = static_cast<char>('0' + d.day % 10);
}
}  // namespace

std::string DatumKeyPart(const std::string& datum) {
  std::string part(10, ' ');
  DatumKeyPartInto(datum, part.data());
  return part;
}

namespace {
// "yyyy.mm.dd/" and the record number right-aligned in at least 4 places, as "%4d" writes it.
void DatumKey(std::string_view datum, std::int32_t satzNr, std::string& keyText) {
  char key[32];
  DatumKeyPartInto(datum, key);
  key[10] = '/';
  char number[12];
  const auto r = std::to_chars(number, number + sizeof number, satzNr);
  const auto width = static_cast<std::size_t>(r.ptr - number);
  const std::size_t pad = width < 4 ? 4 - width : 0;
  std::memset(key + 11, ' ', pad);
  std::memcpy(key + 11 + pad, number, width);
  keyText.assign(key, 11 + pad + width);
}

// The grade key as "%4.2Lf" writes it, without the printf machinery that cost the check at open
// as much again as the date key: the stored real is M * 2^(e-168) with a 40-bit M, so its
// hundredths come exactly from integers, rounded half to even as printf rounds. Values of 2^40
// and above are left to printf.
void NoteKey(const std::uint8_t* real6, std::string& keyText) {
  const int exponent = real6[0];
  std::uint64_t f = 0;
  for (int i = 0; i < 5; ++i) f |= static_cast<std::uint64_t>(real6[1 + i]) << (8 * i);
  const bool negative = exponent != 0 && ((f >> 39) & 1) != 0;
  const int shift = 168 - exponent;
  if (exponent != 0 && shift <= 0) {
    Real6 r;
    std::memcpy(r.data(), real6, 6);
    char text[64];
    std::snprintf(text, sizeof text, "%4.2Lf", FromReal6(r));
    keyText = text;
    return;
  }
  std::uint64_t hundredths = 0;
  if (exponent != 0 && shift < 64) {
    const std::uint64_t scaled = ((std::uint64_t{1} << 39) | (f & ((std::uint64_t{1} << 39) - 1))) * 100;
    hundredths = scaled >> shift;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (hundredths & 1) != 0)) ++hundredths;
  }
  char text[32];
  char* p = text;
  if (negative) *p++ = '-';
  char whole[24];
  int n = 0;
  for (std::uint64_t v = hundredths / 100; n == 0 || v != 0; v /= 10) whole[n++] = static_cast<char>('0' + v % 10);
  while (n > 0) *p++ = whole[--n];
  *p++ = '.';
  *p++ = static_cast<char>('0' + hundredths / 10 % 10);
  *p++ = static_cast<char>('0' + hundredths % 10);
  const auto width = static_cast<std::size_t>(p - text);
  keyText.assign(width < 4 ? 4 - width : 0, ' ');
  keyText.append(text, width);
}
}  // namespace

void BuildKey(const NamesTables& names, const std::uint8_t* stored, int keyNr, std::string& keyText) {
  const std::uint8_t* w = stored + 4;  // working offsets from here
  switch (keyNr) {
    case kSatzNrKey:
      keyText = isam::LongToKey(StoredSatzNr(stored));
      break;
    case kDatumKey: {
      const std::size_t len = std::min<std::size_t>(w[wo::kDatum], kDatumMax);
      DatumKey(std::string_view(reinterpret_cast<const char*>(w + wo::kDatum + 1), len), StoredSatzNr(stored),
               keyText);
      break;
    }
    case kFachKey: {
      std::string name = FachName(names, w[wo::kFach]);
      name.resize(30, ' ');
      keyText = name;
      break;
    }
    case kNoteKey:
      NoteKey(w + wo::kNote, keyText);
      break;
    default:
      break;
  }
}

}  // namespace termello::records
