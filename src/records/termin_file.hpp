// The appointment file as the engine sees it: its four keys with their lengths, the record
// number that key 1 numbers automatically, and the key procedure the fileblock is given.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "isam/fileblock.hpp"
#include "records/build_key.hpp"

namespace termello::records {

struct TerminKey {
  int key;
  int length;
  bool duplicates;
};
inline constexpr std::array<TerminKey, 4> kTerminKeys = {{
    {kSatzNrKey, 5, false},
    {kDatumKey, 15, false},
    {kFachKey, 30, true},
    {kNoteKey, 4, true},
}};
// Where key 1's number is written by the engine when a record is added (SatzNr).
inline constexpr std::size_t kAutoNumberOffset = 4;

// The key text of a stored record with the subject names of `names`; a shorter buffer counts as
// filled up with zeros.
std::string TerminKeyText(const NamesTables& names, int key, std::span<const std::uint8_t> record);

// The set-up of the appointment file `dataName` (created when missing), the rest as the engine's
// defaults; the caller adds what its use needs (SaveModus, network, record buffer).
// The subject key is built with `names` as they are when a key is made: they must outlive every
// fileblock made from the set-up.
isam::FileblockSetup TerminFileSetup(std::string displayName, std::string dataName, const NamesTables& names);
isam::FileblockSetup TerminFileSetup(std::string displayName, std::string dataName, const NamesTables&& names) = delete;

// Defines the four keys and the automatic record number on `fb`; 0 or the first failure's value.
[[nodiscard]] int DefineTerminKeys(isam::Fileblock& fb);

}  // namespace termello::records
