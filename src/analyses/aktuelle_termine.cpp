// The due rule and the entries of the current appointments (see aktuelle_termine.hpp).
#include "analyses/aktuelle_termine.hpp"

#include <algorithm>

#include "records/names_tables.hpp"
#include "records/termin_satz.hpp"
#include "toolkit/picture_convert.hpp"

namespace termello::analyses {

namespace {

// Tests the stored bytes of a record for whether its preparation time covers today, and turns the
// due ones into entries and text lines. CollectDue applies the test and the copying to the records
// of one walk; SubjectColumn and PlainDueLine then format single fields or whole entries with the
// names tables. Nothing is kept between calls.
constexpr std::size_t kSubjectColumn = 8;

// Offsets count from the working record, which begins 4 bytes into the stored one; a text field is
// a length byte followed by its characters.
std::string StoredText(const std::uint8_t* stored, std::size_t workingOffset, std::size_t max) {
  const std::uint8_t* field = stored + 4 + workingOffset;
  // A length byte beyond the field reads as the whole field, never past it.
  const std::size_t length = std::min<std::size_t>(field[0], max);
  return std::string(reinterpret_cast<const char*>(field + 1), length);
}

}  // namespace

bool IsDue(std::int32_t day, std::uint8_t zeitraum, std::int32_t today) {
  // Both ends count: day 100 with zeitraum 2 is due from 86 to 100, and zeitraum 0 leaves only the
  // day itself.
  const std::int32_t start = day - 7 * static_cast<std::int32_t>(zeitraum);
  return start <= today && today <= day;
}

bool StoredIsDue(const std::uint8_t* stored, std::int32_t today) {
  const std::string datum = StoredText(stored, records::wo::kDatum, records::kDatumMax);
  const std::int32_t day = toolkit::DateTextToDayNumber(datum).value_or(-1);
  return IsDue(day, stored[4 + records::wo::kZeitraum], today);
}

DueEntry DueEntryOf(const std::uint8_t* stored) {
  DueEntry e;
  e.datum = StoredText(stored, records::wo::kDatum, records::kDatumMax);
  e.fach = stored[4 + records::wo::kFach];
  e.testTyp = stored[4 + records::wo::kTestTyp];
  e.themen = StoredText(stored, records::wo::kThemen, records::kTextMax);
  return e;
}

DueList CollectDue(isam::Fileblock& fb, std::int32_t today) {
  DueList list;
  list.end = RecordWalk(fb, [&](isam::Fileblock& walked) {
    // The entry holds its own copies of the texts, so it stays valid when the walk moves on to the
    // next record.
    if (StoredIsDue(walked.Record(), today)) list.entries.push_back(DueEntryOf(walked.Record()));
    return true;
  });
  return list;
}

std::string SubjectColumn(const records::NamesTables& names, std::uint8_t fach) {
  std::string name = records::FachName(names, fach).substr(0, kSubjectColumn);
  name.resize(kSubjectColumn, ' ');
  return name;
}

std::string PlainDueLine(const records::NamesTables& names, const DueEntry& entry) {
  std::string name = records::FachName(names, entry.fach);
  name.resize(records::kNameMax, ' ');
  std::string line = entry.datum + "  " + name + "  " + entry.themen;
  // If the line is all blanks, find_last_not_of gives npos and npos + 1 wraps to 0, so everything
  // is erased.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

}  // namespace termello::analyses
