// Key texts of the appointment record.
#include "records/build_key.hpp"

#include <cstdio>
#include <cstring>

#include "isam/key_text.hpp"
#include "records/names_tables.hpp"
#include "records/real6.hpp"
#include "records/termin_satz.hpp"
#include "toolkit/picture_convert.hpp"

namespace termello::records {

namespace {
// Builds the texts by which the index orders appointment records, one form for each key number.
// BuildKey picks the fields out of the stored bytes, and DatumKeyPart puts the year first so that
// text order is date order. A change to a form here no longer matches keys already stored in an
// index.
constexpr const char* kKeyDatePicture = "yyyy.mm.dd";

std::int32_t StoredSatzNr(const std::uint8_t* stored) {
  std::int32_t v;
  std::memcpy(&v, stored + 4 + wo::kSatzNr, 4);  // little-endian host, as the file
  return v;
}
}  // namespace

std::string DatumKeyPart(const std::string& datum) {
  std::string part;
  if (const auto day = toolkit::DateTextToDayNumber(datum)) {
    part = toolkit::DayNumberToDateText(*day, kKeyDatePicture);
  } else {
    // The blanked picture sorts before the real dates, since a blank is below the digits.
    part = kKeyDatePicture;
    for (char& c : part)
      if (c != '.') c = ' ';
  }
  if (part.size() < 10) part.resize(10, ' ');
  return part;
}

void BuildKey(const std::uint8_t* stored, int keyNr, std::string& keyText) {
  const std::uint8_t* w = stored + 4;  // working offsets from here
  switch (keyNr) {
    case kSatzNrKey:
      keyText = isam::LongToKey(StoredSatzNr(stored));
      break;
    case kDatumKey: {
      const std::size_t len = std::min<std::size_t>(w[wo::kDatum], kDatumMax);
      const std::string datum(reinterpret_cast<const char*>(w + wo::kDatum + 1), len);
      char number[16];
      std::snprintf(number, sizeof number, "%4d", static_cast<int>(StoredSatzNr(stored)));
      // Record 7 of 24.12.1995 gives "1995.12.24/   7"; the leading blanks keep 7 before 12 within
      // a day.
      keyText = DatumKeyPart(datum) + "/" + number;
      break;
    }
    case kFachKey: {
      std::string name = FachName(w[wo::kFach]);
      // Pads a short name and cuts a long one, so the key has 30 characters either way.
      name.resize(30, ' ');
      keyText = name;
      break;
    }
    case kNoteKey: {
      Real6 r;
      std::memcpy(r.data(), w + wo::kNote, 6);
      char text[32];
      // A grade of 2.5 becomes "2.50", the same format the printed list uses.
      std::snprintf(text, sizeof text, "%4.2Lf", FromReal6(r));
      keyText = text;
      break;
    }
    default:
      break;
  }
}

}  // namespace termello::records
