// The object layer's checks for damage (see fileblock_damage.hpp).
#include "isam/fileblock_damage.hpp"

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "isam/btree.hpp"
#include "isam/data_file.hpp"
#include "isam/data_file_format.hpp"
#include "isam/engine.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/file_io.hpp"
#include "isam/file_names.hpp"
#include "isam/index_check.hpp"
#include "isam/net_lock.hpp"
#include "platform/file_system.hpp"

namespace termello::isam::detail {

bool DataFileSize(const Engine& engine, std::string_view name, std::uint64_t& size) {
  auto f = engine.Files().Open(NamesOf(name).data, platform::OpenMode::kRead);
  if (!f.ok()) return false;
  const auto s = f.value->Size();
  if (!s.ok()) return false;
  size = s.value;
  return true;
}

bool HoldsNoSlot(const Engine& engine, std::string_view name, std::uint16_t recordLength) {
  std::uint64_t size = 0;
  return DataFileSize(engine, name, size) && size < recordLength;
}

bool MadeWithOtherLength(const Engine& engine, std::string_view name, std::int32_t inFile, std::uint16_t defined) {
  std::uint64_t size = 0;
  return inFile > 0 && DataFileSize(engine, name, size) && size % static_cast<std::uint64_t>(inFile) == 0 &&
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

// The slots 1..numberAllocated as the file holds them, in one piece: the check walks every index
// against them in key order, which is no order of the slots. Seen through a view of the file
// where it can be mapped (the file is mostly in the system's cache already: no copy, no fresh
// memory), else read into a buffer that is not cleared first: the read fills all of it or the
// check ends. A file that holds fewer slots, or is cut shorter while the check runs (Cut), fails
// the check as a short read would.
class AllSlots {
 public:
  bool Load(const FileLayerBlock& fb) {
    const FileDescriptor& d = fb.descriptors[0];
    const std::size_t size = static_cast<std::size_t>(d.numberAllocated) * static_cast<std::size_t>(d.recordLength);
    if (size == 0) return true;
    const std::uint64_t offset = SlotOffset(1, d.recordLength);
    auto view = fb.data.file->MapForReading(offset, size);
    if (view.ok()) {
      view_ = std::move(view.value);
      bytes_ = view_->Bytes().data();
      return view_->Bytes().size() == size;
    }
    if (view.error != platform::dos::kInvalidFunction) return false;
    copy_.reset(new std::uint8_t[size]);
    bytes_ = copy_.get();
    return ReadAll(fb.Errors(), *fb.data.file, offset, copy_.get(), size) == 0;
  }
  const std::uint8_t* Slot(std::int32_t n, std::size_t length) const {
    return bytes_ + static_cast<std::size_t>(n - 1) * length;
  }
  bool Cut() const { return view_ != nullptr && view_->Cut(); }

 private:
  std::unique_ptr<platform::FileView> view_;
  std::unique_ptr<std::uint8_t[]> copy_;
  const std::uint8_t* bytes_ = nullptr;
};

// The index file's bytes for the walk over every page, where it can be mapped: one view instead
// of a read per page. Empty where it cannot: the pages are then read through the page buffer.
class IndexBytes {
 public:
  explicit IndexBytes(const FileLayerBlock& fb) {
    auto view = fb.index.file->MapForReading(0, std::numeric_limits<std::size_t>::max());
    if (view.ok()) view_ = std::move(view.value);
  }
  std::span<const std::uint8_t> Bytes() const { return view_ != nullptr ? view_->Bytes() : std::span<const std::uint8_t>(); }
  bool Cut() const { return view_ != nullptr && view_->Cut(); }

 private:
  std::unique_ptr<platform::FileView> view_;
};

}  // namespace

std::int32_t MissingSlots(const Engine& engine, std::string_view name, std::uint16_t recordLength) {
  auto f = engine.Files().Open(NamesOf(name).data, platform::OpenMode::kRead);
  if (!f.ok()) return 0;
  std::uint8_t b[kDataHeaderSize];
  const auto size = f.value->Size();
  const auto got = f.value->ReadAt(0, b, sizeof b);
  if (!size.ok() || !got.ok() || got.value != sizeof b) return 0;
  const DataFileHeader h = DataFileHeader::Decode(b);
  if (h.recordLength != recordLength || recordLength == 0 || h.numberAllocated <= 0) return 0;
  const std::uint64_t whole = size.value / recordLength;
  const std::uint64_t held = whole > 0 ? whole - 1 : 0;  // slot 0 is the header
  const auto counted = static_cast<std::uint64_t>(h.numberAllocated);
  return held >= counted ? 0 : static_cast<std::int32_t>(counted - held);
}

ErrorNumber CheckEntriesAgainstData(FileLayerBlock& fb, const BuildKeyFn& buildKey,
                                    std::uint32_t textsNotCompared) {
  const SavedErrorState keep(fb.Errors());
  const FileDescriptor& d = fb.descriptors[0];
  AllSlots slots;
  if (!slots.Load(fb)) return err::kIndexUnusable;
  const IndexBytes index(fb);
  const auto length = static_cast<std::size_t>(d.recordLength);
  std::vector<bool> seen;
  std::string text;
  for (int k = 1; k <= fb.numberOfKeys; ++k) {
    seen.assign(static_cast<std::size_t>(d.numberAllocated) + 1, false);
    const bool compareTexts = k > 32 || (textsNotCompared >> (k - 1) & 1u) == 0;
    const auto agrees = [&](std::string_view entry, std::int32_t ref) -> std::string {
      if (ref < 1 || ref > d.numberAllocated) return "entry points outside the data file";
      if (seen[static_cast<std::size_t>(ref)]) return "two entries point at one record";
      seen[static_cast<std::size_t>(ref)] = true;
      const std::span<const std::uint8_t> record(slots.Slot(ref, length), length);
      if (GetLe32(record.data()) != 0) return "entry points at a free slot";
      if (!compareTexts) return {};
      text = buildKey(k, record);
      if (text != entry) return "entry text is not its record's key";
      return {};
    };
    if (!CheckIndex(fb, k, agrees, index.Bytes()).ok) return err::kIndexUnusable;
  }
  return slots.Cut() || index.Cut() ? err::kIndexUnusable : ErrorNumber{0};
}

ErrorNumber CheckAtOpen(FileLayerBlock& fb, const OpenCheck& check) {
  if (check.shared && fb.Lock().ReadLock(fb) != 0) return 0;
  ErrorNumber n = check.shared ? RereadDamageMark(fb) : ErrorNumber{0};
  if (n == 0 && (fb.damaged || !CountsAgree(fb, check.varRec))) n = err::kIndexUnusable;
  if (n == 0) n = CheckFreeChain(&fb);
  for (int k = 1; n == 0 && k <= fb.numberOfKeys; ++k) n = CheckKeyAtOpen(fb, k);
  const bool compare = !check.varRec && check.buildKey != nullptr && *check.buildKey;
  if (n == 0 && compare) n = CheckEntriesAgainstData(fb, *check.buildKey, check.textsNotCompared);
  if (check.shared) {
    const SavedErrorState keep(fb.Errors());
    (void)fb.Lock().Unlock(fb);  // a read lock that cannot be released ends with the close
  }
  return n;
}

}  // namespace termello::isam::detail
