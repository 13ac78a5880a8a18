// Record locks and the lock queries (see record_locks.hpp).
#include "isam/record_locks.hpp"

#include "isam/engine.hpp"

#include <algorithm>
#include <cassert>

#include "isam/data_file_format.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/net_record.hpp"
#include "isam/novell_lock.hpp"
#include "isam/station_lock.hpp"

namespace termello::isam {

namespace {

// Null means there are no record locks to manage, and callers then return at once. It dereferences
// fb, so the handle must have been checked before.
NetRecord* Locking(const FileLayerBlock* fb) {
  NetRecord* nr = fb->netRecord.get();
  return nr != nullptr && !nr->noLockRead ? nr : nullptr;
}

// The list's first node (in the NetRecord) holds 4 numbers, every further node of 21 bytes 4.
constexpr std::size_t kNumbersPerNode = 4;
constexpr std::size_t kNodeBytes = 21;

// Rounds up the numbers beyond the first 4: 4 need no node, 5 to 8 need one, 9 need two. The test
// for small counts also keeps an empty list from wrapping the unsigned subtraction into a huge
// count.
std::size_t NodesFor(std::size_t numbers) {
  return numbers <= kNumbersPerNode ? 0 : (numbers - kNumbersPerNode + kNumbersPerNode - 1) / kNumbersPerNode;
}

// Gives back the nodes the list no longer needs.
void TrimNodes(NetRecord& nr) {
  while (nr.lockNodes.size() > NodesFor(nr.recordLocks.size())) nr.lockNodes.pop_back();
}

// Locking, unlocking and the query for other stations all take their offset from here, so they
// address the same 4 bytes of a record.
std::uint64_t StatusOffset(const FileLayerBlock& fb, std::int32_t record) {
  return SlotOffset(record, fb.descriptors[0].recordLength);
}

}  // namespace

// The order is node, list entry, lock: when memory runs out nothing has been locked yet, and a
// refused lock only has to take back the last entry.
ErrorNumber LockRec(Engine& engine, FileLayerBlock* fb, std::int32_t record, std::uint32_t timeoutMs) {
  if (const ErrorNumber e = EnterOperation(engine, fb); e != 0) return e;
  NetRecord* nr = Locking(fb);
  if (nr == nullptr) return 0;
  auto& list = nr->recordLocks;
  if (std::find(list.begin(), list.end(), record) != list.end()) return 0;
  if (NodesFor(list.size() + 1) > nr->lockNodes.size()) {
    // The node is only a charge on the heap budget; the numbers themselves all stand in
    // recordLocks. With 4 numbers held, the fifth takes the first node.
    platform::HeapReservation node(kNodeBytes);
    if (!node.ok()) return engine.ErrorState().Fail(err::kNoRecordLockMemory);
    nr->lockNodes.push_back(std::move(node));
  }
  list.push_back(record);
  const platform::DosError e = LockRegion(engine, *fb->data.file, StatusOffset(*fb, record), 4, timeoutMs);
  if (e == platform::dos::kOk) {
    assert(CheckNetRecord(*nr));
    return 0;
  }
  // The refused number is still the last entry, so this removes just that one, and TrimNodes
  // returns a node taken for it.
  list.pop_back();
  TrimNodes(*nr);
  if (e == platform::dos::kLockViolation) return engine.ErrorState().Fail(err::kRecordLockNotObtained);
  return engine.ErrorState().FailDos(e, dosfn::kLock);
}

ErrorNumber UnlockRec(Engine& engine, FileLayerBlock* fb, std::int32_t record) {
  if (const ErrorNumber e = EnterOperation(engine, fb); e != 0) return e;
  NetRecord* nr = Locking(fb);
  if (nr == nullptr) return 0;
  auto& list = nr->recordLocks;
  const auto it = std::find(list.begin(), list.end(), record);
  if (it == list.end()) return engine.ErrorState().Fail(err::kReleaseRecordLock);
  // The number leaves the list before the region is unlocked. If the unlock fails, the station no
  // longer counts the record as held, and a second UnlockRec fails at the search above.
  list.erase(it);
  TrimNodes(*nr);
  if (UnlockRegion(engine, *fb->data.file, StatusOffset(*fb, record), 4) != platform::dos::kOk)
    return engine.ErrorState().Fail(err::kReleaseRecordLock);
  return 0;
}

// The queries answer false for a handle that is not open, where LockRec and UnlockRec return an
// error number.
bool RecordLockedByStation(const Engine& engine, const FileLayerBlock* fb, std::int32_t record) {
  if (!IsOpenFileLayerBlock(engine, fb)) return false;
  const NetRecord* nr = Locking(fb);
  return nr != nullptr && std::find(nr->recordLocks.begin(), nr->recordLocks.end(), record) != nr->recordLocks.end();
}

bool AnyRecordLockHeld(const Engine& engine, const FileLayerBlock* fb) {
  if (!IsOpenFileLayerBlock(engine, fb)) return false;
  const NetRecord* nr = Locking(fb);
  return nr != nullptr && !nr->recordLocks.empty();
}

bool FileblockShared(const Engine& engine, const FileLayerBlock* fb) { return IsOpenFileLayerBlock(engine, fb) && IsShared(*fb); }

// Reads the flag straight from the NetRecord, not through Locking, so noLockRead does not hide a
// fileblock lock.
bool WriteLockHeld(const Engine& engine, const FileLayerBlock* fb) {
  return IsOpenFileLayerBlock(engine, fb) && fb->netRecord && fb->netRecord->writeLockHeld;
}

bool ReadLockHeld(const Engine& engine, const FileLayerBlock* fb) {
  return IsOpenFileLayerBlock(engine, fb) && fb->netRecord && fb->netRecord->readLockHeld;
}

// A failed unlock does not stop the loop: every record is tried, the list is emptied in any case,
// and one error stands for all failures.
ErrorNumber ReleaseAllRecordLocks(FileLayerBlock& fb) {
  NetRecord* nr = Locking(&fb);
  if (nr == nullptr) return 0;
  bool failed = false;
  for (const std::int32_t record : nr->recordLocks) {
    if (UnlockRegion(*fb.engine, *fb.data.file, StatusOffset(fb, record), 4) != platform::dos::kOk) failed = true;
  }
  nr->recordLocks.clear();
  TrimNodes(*nr);
  return failed ? fb.Errors().Fail(err::kCloseReleaseRecordLocks) : ErrorNumber{0};
}

// Without an open data file there is nothing to probe, so the answer is false.
bool RecordLockedElsewhere(FileLayerBlock& fb, std::int32_t record) {
  if (!IsShared(fb) || !fb.data.IsOpen()) return false;
  return RegionLockedElsewhere(*fb.engine, *fb.data.file, StatusOffset(fb, record), 4);
}

}  // namespace termello::isam
