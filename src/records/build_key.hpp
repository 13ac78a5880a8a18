// The four key texts of an appointment record, as the engine stores them in the index:
//   1 SatzNrKey  LongToKey(SatzNr)                                           5 characters
//   2 DatumKey   Datum as "yyyy.mm.dd", "/", SatzNr right-aligned in 4      15 characters
//   3 FachKey    the current name of subject Fach, padded to 30             30 characters
//   4 NoteKey    Note with width 4 and 2 decimals ("0.00" without a grade)   4 characters
// An invalid or empty date gives the picture with its letters blanked ("    .  .  /   7"), as the
// record search builds it for an empty date criterion.
#pragma once

#include <cstdint>
#include <string>

#include "records/names_tables.hpp"

namespace termello::records {

inline constexpr int kSatzNrKey = 1;
inline constexpr int kDatumKey = 2;
inline constexpr int kFachKey = 3;
inline constexpr int kNoteKey = 4;

// The key procedure handed to the engine: the key text of key keyNr of a stored (238-byte)
// record, key 3 with the subject's name in `names`; any other key number leaves keyText untouched.
void BuildKey(const NamesTables& names, const std::uint8_t* stored, int keyNr, std::string& keyText);

// The date part of key 2 for a date text ("24.12.1995" -> "1995.12.24").
std::string DatumKeyPart(const std::string& datum);

}  // namespace termello::records
