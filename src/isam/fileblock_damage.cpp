// The object layer's checks for damage (see fileblock_damage.hpp).
#include "isam/fileblock_damage.hpp"

#include "isam/btree.hpp"
#include "isam/data_file.hpp"
#include "isam/data_file_format.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/file_names.hpp"
#include "isam/net_lock.hpp"
#include "platform/file_system.hpp"

namespace termello::isam::detail {

// Compares what the files say with each other and with the program's definition. The early checks
// need just the size of the data file or the bytes of one record, while CheckAtOpen works on an
// open fileblock and goes from the damage mark and entry counts to the free chain and then the
// indexes. The first damage found decides the result, and the remaining checks are skipped.
bool DataFileSize(std::string_view name, std::uint64_t& size) {
  auto f = platform::Files().Open(NamesOf(name).data, platform::OpenMode::kRead);
  if (!f.ok()) return false;
  const auto s = f.value->Size();
  if (!s.ok()) return false;
  size = s.value;
  return true;
}

bool HoldsNoSlot(std::string_view name, std::uint16_t recordLength) {
  std::uint64_t size = 0;
  // A size that cannot be read gives false, so a missing file does not count as one without a
  // slot.
  return DataFileSize(name, size) && size < recordLength;
}

bool MadeWithOtherLength(std::string_view name, std::int32_t inFile, std::uint16_t defined) {
  std::uint64_t size = 0;
  // The test for inFile > 0 must come first, as it guards the division. Example: 1000 bytes with
  // 100 in the header and 80 defined give true (remainders 0 and 40); with 50 defined both divide
  // evenly and the answer is false.
  return inFile > 0 && DataFileSize(name, size) && size % static_cast<std::uint64_t>(inFile) == 0 &&
         size % defined != 0;
}

bool NumberedAsAdded(const std::vector<KeyDefinition>& keys, std::span<const std::uint8_t> record) {
  for (const KeyDefinition& k : keys) {
    // Skips keys without an auto number, and fields that reach past the end of this record.
    if (k.autoNumberOffset < 0 || static_cast<std::size_t>(k.autoNumberOffset) + 4 > record.size()) continue;
    if (GetLe32(record.data() + k.autoNumberOffset) < k.autoNumberStart) return false;
  }
  return true;
}

bool StatusPossible(const FileLayerBlock& fb, std::int32_t status) {
  return status == 0 || status == kEndOfChain || (status >= 1 && status <= fb.descriptors[0].numberAllocated);
}

namespace {

bool CountsAgree(const FileLayerBlock& fb, bool varRec) {
  if (varRec) return true;
  const FileDescriptor& d = fb.descriptors[0];
  // Example: 10 slots allocated and 3 free mean that each index must have 7 entries.
  const std::int32_t used = d.numberAllocated - d.numberFree;
  for (int k = 1; k <= fb.numberOfKeys; ++k)
    if (fb.Key(k).numberOfEntries != used) return false;
  return true;
}

}  // namespace

ErrorNumber CheckAtOpen(FileLayerBlock& fb, bool varRec, bool shared) {
  if (shared && TheNetLock().ReadLock(fb) != 0) return 0;
  ErrorNumber n = shared ? RereadDamageMark(fb) : 0;
  if (n == 0 && (fb.damaged || !CountsAgree(fb, varRec))) n = err::kIndexUnusable;
  if (n == 0) n = CheckFreeChain(&fb);
  // Testing n in the loop condition ends the walk at the first damaged key and keeps its number.
  for (int k = 1; n == 0 && k <= fb.numberOfKeys; ++k) n = CheckKeyAtOpen(fb, k);
  if (shared) {
    const SavedErrorState keep;
    (void)TheNetLock().Unlock(fb);  // a read lock that cannot be released ends with the close
  }
  return n;
}

}  // namespace termello::isam::detail
