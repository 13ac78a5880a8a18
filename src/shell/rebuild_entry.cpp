// The rebuild entry procedures and the record-in-use procedure.
#include "shell/rebuild_entry.hpp"

#include <cstring>
#include <string>
#include <vector>

namespace termello::shell {

namespace {
// Hands a record file to the file layer's rebuild together with a test that decides for a slot
// whether it is carried over. Both entry procedures end in RunRebuild, which turns the key block
// into a key table and fills the request; they differ only in the lambda they pass. Both lambdas
// come down to KeepUsedRecord, so the two kinds of file keep the same records.
isam::ErrorNumber RunRebuild(std::string_view fileName, std::int32_t recordLength, int numberOfKeys,
                             const KeyBlock& keys, const isam::BuildKeyFn& buildKey,
                             isam::RecordInUseTest inUse) {
  const std::string name(fileName);
  std::vector<isam::KeyInfo> table;
  // Key k, counted from 0, sits in bytes 2k and 2k+1; the limit of 100 makes 198 and 199 the last
  // bytes read.
  for (int k = 0; k < numberOfKeys && k < 100; ++k)
    table.push_back({keys[static_cast<std::size_t>(2 * k)], keys[static_cast<std::size_t>(2 * k + 1)]});
  isam::RebuildRequest req;
  req.name = name;
  req.recordLength = recordLength;
  req.numberOfKeys = numberOfKeys;
  req.keys = table;
  req.bufferLength = recordLength;
  req.buildKey = buildKey;
  req.inUse = std::move(inUse);
  return isam::RebuildFileBlock(req);
}
}  // namespace

bool KeepUsedRecord(const std::uint8_t* source, std::uint8_t* dest, std::size_t size) {
  // The size test comes first, so a slot shorter than its four status bytes is refused without
  // being read.
  if (size < 4 || source[0] != 0 || source[1] != 0 || source[2] != 0 || source[3] != 0) return false;
  std::memcpy(dest, source, size);
  return true;
}

bool KeepUsedRecordVar(const std::uint8_t* source, std::uint8_t* dest, std::size_t& size) {
  return KeepUsedRecord(source, dest, size);
}

isam::ErrorNumber RebuildEntry(std::string_view fileName, std::int32_t recordLength, int numberOfKeys,
                               const KeyBlock& keys, const isam::BuildKeyFn& buildKey) {
  return RunRebuild(fileName, recordLength, numberOfKeys, keys, buildKey,
                    [](std::span<const std::uint8_t> slot, std::uint8_t* dest) {
                      return KeepUsedRecord(slot.data(), dest, slot.size());
                    });
}

isam::ErrorNumber RebuildEntryVar(std::string_view fileName, std::int32_t recordLength, int numberOfKeys,
                                  const KeyBlock& keys, const isam::BuildKeyFn& buildKey) {
  return RunRebuild(fileName, recordLength, numberOfKeys, keys, buildKey,
                    [](std::span<const std::uint8_t> slot, std::uint8_t* dest) {
                      // The by-reference form needs a variable; its value is not used afterwards.
                      std::size_t size = slot.size();
                      return KeepUsedRecordVar(slot.data(), dest, size);
                    });
}

}  // namespace termello::shell
