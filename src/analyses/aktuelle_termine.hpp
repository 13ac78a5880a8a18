// The current appointments (AktuelleTermine): every exam and appointment whose preparation time
// has begun, computed as plain entries without touching the screen, so that the window, Info
// mode's plain lines and the tests share one rule.
//
// Contract:
// - IsDue(day, zeitraum, today): S = day - 7 * zeitraum; due when S <= today <= day (32-bit
//   signed). A date that cannot be read has the day number -1 and is never due. Kind, year,
//   grade and line colour play no part.
// - CollectDue walks the records in record-number order (RecordWalk) and keeps the due ones in
//   that order, not sorted by date. Its end tells whether a read failed on the way.
// - SubjectColumn: the first 8 characters of the subject name, padded with blanks to 8.
// - PlainDueLine: "dd.mm.yyyy  <subject name, padded to 20>  <topics>", trailing blanks cut; CP437.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analyses/record_walk.hpp"
#include "isam/fileblock.hpp"
#include "records/names_tables.hpp"

namespace termello::analyses {

struct DueEntry {
  std::string datum;  // as stored, CP437
  std::uint8_t fach = 0;
  std::uint8_t testTyp = 0;
  std::string themen;
};

struct DueList {
  std::vector<DueEntry> entries;
  WalkEnd end = WalkEnd::kAll;
};

bool IsDue(std::int32_t day, std::uint8_t zeitraum, std::int32_t today);
// The due test on a stored record (238 bytes); false for a record that is not due.
bool StoredIsDue(const std::uint8_t* stored, std::int32_t today);
DueEntry DueEntryOf(const std::uint8_t* stored);

DueList CollectDue(isam::Fileblock& fb, std::int32_t today);

std::string SubjectColumn(const records::NamesTables& names, std::uint8_t fach);
std::string PlainDueLine(const records::NamesTables& names, const DueEntry& entry);

}  // namespace termello::analyses
