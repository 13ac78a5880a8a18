// The appointment file's engine definition (see termin_file.hpp).
#include "records/termin_file.hpp"

#include <algorithm>

#include "records/termin_satz.hpp"

namespace termello::records {

// Describes the appointment file to the record engine: the set-up carries the record length, key
// count and key procedure, and DefineTerminKeys then defines the keys on the fileblock. The
// assertion ties two views of SatzNr together, because the engine numbers by stored offset while
// the wo offsets start four bytes later.
static_assert(kAutoNumberOffset == wo::kSatzNr + 4);

std::string TerminKeyText(const NamesTables& names, int key, std::span<const std::uint8_t> record) {
  std::string text;
  if (record.size() >= kStoredLength) {
    BuildKey(names, record.data(), key, text);
  } else {
    std::array<std::uint8_t, kStoredLength> full{};
    std::copy(record.begin(), record.end(), full.begin());
    BuildKey(names, full.data(), key, text);
  }
  return text;
}

isam::FileblockSetup TerminFileSetup(std::string displayName, std::string dataName, const NamesTables& names) {
  isam::FileblockSetup setup;
  setup.displayName = std::move(displayName);
  setup.dataName = std::move(dataName);
  setup.createIfMissing = true;
  setup.recordLength = static_cast<std::uint16_t>(kStoredLength);
  setup.numberOfKeys = static_cast<std::uint16_t>(kTerminKeys.size());
  // The names as they are at each key built: the names screen may change them meanwhile.
  setup.buildKey = [&names](int key, std::span<const std::uint8_t> record) {
    return TerminKeyText(names, key, record);
  };
  // The subject key holds the subject's name from the names file of the installation.
  setup.keysFromSettings = 1u << (kFachKey - 1);
  return setup;
}

int DefineTerminKeys(isam::Fileblock& fb) {
  for (const TerminKey& k : kTerminKeys) {
    if (const int v = fb.DefineKey(k.key, k.length, k.duplicates); v != 0) return v;
  }
  return fb.SetAutoNumber(kSatzNrKey, kAutoNumberOffset);
}

}  // namespace termello::records
