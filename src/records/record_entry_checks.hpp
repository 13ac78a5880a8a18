// The checks of the record entry screen that do not need the screen: the plausibility hints shown
// when a field of a new record is left, and the acceptance check for the required fields.
//
// Contract:
// - PlausibilityHints(field, record, flags) gives, in the order they are shown, the CP437 hints
//   for leaving field number `field` (3, 4, 9, 10, 11; other fields give none) with the record's
//   values. The caller uses it only for a new record outside search mode. Every hint but the
//   Sunday one has a once-only flag: a hint whose flag is set is not given again, and giving it
//   sets it. Rounding of grades is to the nearest integer, halves to the even neighbour.
// - MissingRequiredField(record) gives the number of the first required field that is not filled
//   in the order 1, 2, 3, 8, 9, 10, 11 (fields 2, 8, 9 and 11 only for an exam), or -1.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "records/termin_satz.hpp"

namespace termello::records {

// The eight once-only flags, cleared when the screen opens.
struct OnceFlags {
  enum Hint : int {
    kNoteOne,
    kNoteSix,
    kWunschOne,
    kWunschSix,
    kZeitraumShortTest,
    kZeitraumExam,
    kGewichtungShortTest,
    kGewichtungExam,
    kCount
  };
  std::array<bool, kCount> shown{};
  void Clear() { shown.fill(false); }
};

std::vector<std::string_view> PlausibilityHints(int field, const TerminSatz& t, OnceFlags& flags);

int MissingRequiredField(const TerminSatz& t);

// "^ Feld mit Eingabezwang wurde NICHT eingegeben !"
std::string_view MissingFieldMessage();

}  // namespace termello::records
