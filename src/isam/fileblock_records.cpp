// The object layer's record operations: adding and deleting a record with all its keys, reading
// by number and by key, and stepping through the records in key or slot order (see
// fileblock.hpp). Also the calls for fixed or variable-length records they share.
#include "isam/fileblock.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "isam/btree.hpp"
#include "isam/data_file_format.hpp"
#include "isam/fileblock_operation.hpp"
#include "isam/fileblock_damage.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/page_buffer.hpp"
#include "isam/varrec.hpp"

namespace termello::isam {

namespace {

// True when the key position of `key` stands on the entry (text, ref) in a cached page, so that
// finding the entry again would give the same position.
bool PositionStandsOn(FileLayerBlock& fb, int key, std::string_view text, std::int32_t ref) {
  if (key < 1 || key > fb.numberOfKeys || static_cast<std::size_t>(key) >= fb.descriptors.size()) return false;
  const FileDescriptor& d = fb.Key(key);
  if (!d.positionValid || d.depth == 0 || d.depth > kMaxKeyPathDepth) return false;
  const KeyPathLevel& top = d.path[d.depth - 1];
  PageFrame* frame = fb.Pages().Cached(fb, key, top.page);
  if (frame == nullptr) return false;
  const PageView page = frame->Page();
  if (top.index < 1 || top.index > page.Count()) return false;
  return page.Ref(top.index) == ref && page.Text(top.index) == text;
}

}  // namespace

// ---- record buffer and file-layer calls ----------------------------------------------------

std::string Fileblock::KeyText(int key) {
  if (!setup_.buildKey) return {};
  return setup_.buildKey(key, std::span<const std::uint8_t>(buffer_, RecordSpan()));
}

std::size_t Fileblock::RecordSpan() const { return setup_.varRec ? bufferLength_ : setup_.recordLength; }

std::size_t Fileblock::StoredLength() const {
  // A variable-length record ends with its last byte that is not zero: reading it back zeroes
  // the buffer behind it, so the buffer reads the same.
  std::size_t n = bufferLength_;
  while (n > 4 && buffer_[n - 1] == 0) --n;
  return n;
}

ErrorNumber Fileblock::StoreRecord(std::int32_t& slot) {
  if (setup_.varRec) return AddVarRec(engine_, flb_, buffer_, StoredLength(), slot);
  return AddRec(engine_, flb_, buffer_, slot);
}

ErrorNumber Fileblock::RemoveRecord(std::int32_t slot) {
  return setup_.varRec ? DeleteVarRec(engine_, flb_, slot) : DeleteRec(engine_, flb_, slot);
}

ErrorNumber Fileblock::LoadRecord(std::int32_t slot) {
  if (!setup_.varRec) return GetRecTolerant(engine_, flb_, slot, readBuffer_.data());
  std::size_t length = 0;
  return GetVarRec(engine_, flb_, slot, readBuffer_, length);
}

// ---- record operations ---------------------------------------------------------------------

int Fileblock::AddRecord() {
  Op op(this, 0x400e, __builtin_return_address(0));
  if (op.Refused()) return op.Finish();
  if (buffer_ == nullptr) {
    op.Fail(oerr::kRecordBufferMissing);
    return op.Finish();
  }
  if (EnsureOpen(op) != 0 || op.TakeLock() != 0) return op.Finish();
  // The record and its keys are one change for a crash (journal rule D7).
  if (op.BeginGroup(err::kAddRecordUndone) != 0) return op.Finish();
  const int K = static_cast<int>(keys_.size());
  for (int k = 1; k <= K; ++k) {
    KeyDefinition& d = keys_[static_cast<std::size_t>(k - 1)];
    if (d.autoNumberOffset < 0) continue;
    const std::string text = KeyText(k);
    std::int32_t number = 0;
    const ErrorNumber n = RunWithRetry(Policy(false), [&] {
      return AutoNumber(*flb_, k, text, d.autoNumberStart, d.autoNumberStep, number);
    });
    if (n != 0) {
      op.Fail(n, k);
      return op.Finish();
    }
    PutLe32(buffer_ + d.autoNumberOffset, number);
  }
  std::int32_t slot = 0;
  ErrorNumber n = RunWithRetry(Policy(false), [&] { return StoreRecord(slot); });
  if (n != 0) {
    op.Fail(n);
    return op.Finish();
  }
  current_ = lastRead_ = slot;
  std::vector<std::string> texts(static_cast<std::size_t>(K));
  for (int k = 1; k <= K; ++k) {
    texts[static_cast<std::size_t>(k - 1)] = KeyText(k);
    const std::string& text = texts[static_cast<std::size_t>(k - 1)];
    n = RunWithRetry(Policy(false), [&] { return AddKey(*flb_, k, text, slot); });
    if (n == 0) continue;
    // Take the record out again, with the keys added so far, so that data and indexes agree.
    const EngineErrorState failure = engine_.ErrorState();
    for (int j = 1; j < k; ++j) (void)DeleteKey(*flb_, j, texts[static_cast<std::size_t>(j - 1)], slot);
    (void)RemoveRecord(slot);
    engine_.ErrorState() = failure;
    current_ = lastRead_ = -1;
    op.Fail(n, k, slot);
    return op.Finish();
  }
  for (int k = 1; k <= K; ++k) {
    keys_[static_cast<std::size_t>(k - 1)].current = std::move(texts[static_cast<std::size_t>(k - 1)]);
  }
  return op.Finish();
}

int Fileblock::DeleteRecord(int mode) {
  Op op(this, 0x400d, __builtin_return_address(0));
  if (op.Refused()) return op.Finish();
  if (current_ != lastRead_) {
    op.Fail(oerr::kCurrentNotLastRead, 0, current_);
    return op.Finish();
  }
  if (current_ <= 0) {
    op.Fail(oerr::kRecordNumberNotPositive, 0, current_);
    return op.Finish();
  }
  if (EnsureOpen(op) != 0 || op.TakeLock() != 0) return op.Finish();
  const std::int32_t deleted = current_;
  if (setup_.net) {
    std::vector<std::uint8_t>& now = readBuffer_;
    ErrorNumber n = RunWithRetry(Policy(false), [&] { return LoadRecord(deleted); });
    if (n == err::kRecordLockedReadFrom4) {
      PutLe32(now.data(), 0);
      n = 0;
    }
    if (n != 0) {
      op.Fail(n, 0, deleted);
      return op.Finish();
    }
    if (GetLe32(now.data()) != 0) {
      op.Fail(oerr::kRecordDeleted, 0, deleted);
      return op.Finish();
    }
    if (std::memcmp(now.data() + 4, buffer_ + 4, now.size() - 4) != 0) {
      op.Fail(oerr::kRecordChanged, 0, deleted);
      return op.Finish();
    }
  }
  // The keys and the record go as one change for a crash (journal rule D7).
  if (op.BeginGroup(err::kDeleteRecordUndone) != 0) return op.Finish();
  const int K = static_cast<int>(keys_.size());
  std::string currentText;  // the text of the current key, where a walk goes on from
  for (int k = 1; k <= K; ++k) {
    std::string text = KeyText(k);
    const ErrorNumber n = RunWithRetry(Policy(false), [&] { return DeleteKey(*flb_, k, text, deleted); });
    if (k == currentKey_) currentText = std::move(text);
    if (n == err::kDeleteKeyNotFound) {
      engine_.NoteDeleteKeyMissing();
      continue;
    }
    if (n != 0) {
      op.Fail(n, k, deleted);
      return op.Finish();
    }
  }
  ErrorNumber n = RunWithRetry(Policy(false), [&] { return RemoveRecord(deleted); });
  if (n != 0) {
    op.Fail(n, 0, deleted);
    return op.Finish();
  }
  current_ = -1;
  if (mode < 1 || mode > 4) return op.Finish();
  if (currentKey_ < 1 || currentKey_ > K) {
    // The walk's failure is recorded in `op`, whose Finish is the result.
    if (mode == 2) (void)WalkSlots(op, 1, +1);
    if (mode == 1) (void)WalkSlots(op, flb_->descriptors[0].numberAllocated, -1);
    if (mode == 3) (void)WalkSlots(op, deleted + 1, +1);
    if (mode == 4) (void)WalkSlots(op, deleted - 1, -1);
    return op.Finish();
  }
  const int key = currentKey_;
  std::string text = std::move(currentText);
  std::int32_t ref = deleted;
  if (mode == 1 || mode == 2) {
    (void)ClearKey(*flb_, key);  // a failure shows again in the walk that follows
    text.clear();
    ref = 0;
    n = RunWithRetry(Policy(false), [&] {
      return mode == 2 ? isam::NextKey(*flb_, key, ref, text) : isam::PrevKey(*flb_, key, ref, text);
    });
  } else {
    n = RunWithRetry(Policy(false), [&] {
      return SearchKeyWithDirection(*flb_, key, text, ref, mode == 3 ? +1 : -1);
    });
  }
  if (n != 0) {
    op.Fail(n, key);
    return op.Finish();
  }
  (void)ReadInto(op, ref);  // recorded in `op`
  return op.Finish();
}

int Fileblock::WalkSlots(Op& op, std::int32_t from, int direction) {
  const std::int32_t last = flb_->descriptors[0].numberAllocated;
  for (std::int32_t s = from; s >= 1 && s <= last; s += direction) {
    std::int32_t status = 0;
    const ErrorNumber n = RunWithRetry(Policy(false), [&] { return ReadStatus(engine_, flb_, s, status); });
    if (n != 0) return op.Fail(n, 0, s);
    if (status == 0) return ReadInto(op, s);
  }
  return op.Fail(oerr::kNoRecordPhysical);
}

int Fileblock::ReadRecord(std::int32_t recordNumber) {
  Op op(this, 0x4008, __builtin_return_address(0));
  if (op.Refused()) return op.Finish();
  if (recordNumber <= 0) {
    op.Fail(oerr::kRecordNumberNotPositive, 0, recordNumber);
    return op.Finish();
  }
  if (EnsureOpen(op) != 0 || op.TakeLock() != 0) return op.Finish();
  (void)ReadInto(op, recordNumber);  // recorded in `op`
  return op.Finish();
}

int Fileblock::SearchAndRead(int key, std::string_view text) {
  Op op(this, 0x4010, __builtin_return_address(0));
  if (op.Refused()) return op.Finish();
  if (key < 1 || key > static_cast<int>(keys_.size())) {
    op.Fail(oerr::kBadRepositionKey, key);
    return op.Finish();
  }
  if (EnsureOpen(op) != 0 || op.TakeLock() != 0) return op.Finish();
  std::int32_t ref = 0;
  std::string found;
  const ErrorNumber n = RunWithRetry(Policy(false), [&] { return isam::SearchKey(*flb_, key, text, ref, found); });
  if (n != 0) {
    op.Fail(n, key);
    return op.Finish();
  }
  currentKey_ = key;
  if (ReadInto(op, ref) == 0) keys_[static_cast<std::size_t>(key - 1)].current = std::move(found);
  return op.Finish();
}

int Fileblock::Walk(Op& op, int key, bool forward, bool fromStart) {
  std::string text;
  std::int32_t ref = 0;
  if (fromStart) {
    (void)ClearKey(*flb_, key);  // a failure shows again in the walk that follows
  } else {
    // Position at the current record's entry (or where it would be), then step. A walk that
    // stands on that entry already steps from there without a second descent.
    text = KeyText(key);
    if (flb_->netRecord != nullptr || !PositionStandsOn(*flb_, key, text, current_)) {
      std::int32_t found = current_;
      (void)FindKey(*flb_, key, text, found);  // not found: placed beside it; a failure shows in the walk
    }
    ref = current_;
  }
  const ErrorNumber n = RunWithRetry(Policy(false), [&] {
    return forward ? isam::NextKey(*flb_, key, ref, text) : isam::PrevKey(*flb_, key, ref, text);
  });
  if (n != 0) return op.Fail(n, key);
  currentKey_ = key;
  const int v = ReadInto(op, ref);
  if (v == 0) keys_[static_cast<std::size_t>(key - 1)].current = std::move(text);
  return v;
}

int Fileblock::NextRecord(int key) {
  Op op(this, 0x4009, __builtin_return_address(0));
  if (op.Refused()) return op.Finish();
  if (key < 1 || key > static_cast<int>(keys_.size())) {
    op.Fail(oerr::kBadRepositionKey, key);
    return op.Finish();
  }
  if (EnsureOpen(op) != 0 || op.TakeLock() != 0) return op.Finish();
  (void)Walk(op, key, true, current_ <= 0 || current_ != lastRead_);  // recorded in `op`
  return op.Finish();
}

int Fileblock::PrevRecord(int key) {
  Op op(this, 0x400a, __builtin_return_address(0));
  if (op.Refused()) return op.Finish();
  if (key < 1 || key > static_cast<int>(keys_.size())) {
    op.Fail(oerr::kBadRepositionKey, key);
    return op.Finish();
  }
  if (EnsureOpen(op) != 0 || op.TakeLock() != 0) return op.Finish();
  (void)Walk(op, key, false, current_ <= 0 || current_ != lastRead_);  // recorded in `op`
  return op.Finish();
}

int Fileblock::ReadRecordsInOrder(platform::FunctionRef<bool(std::int32_t recordNumber)> visit) {
  Op op(this, 0x3081, __builtin_return_address(0));
  if (op.Refused() || EnsureOpen(op) != 0 || op.TakeLock() != 0) return op.Finish();
  const std::int32_t last = flb_->descriptors[0].numberAllocated;
  const std::size_t L = setup_.recordLength;
  // A piece of about 64 KiB: one read instead of one per record. Not cleared first: a read that
  // does not fill what is used of it fails.
  const std::int32_t perPiece = setup_.varRec ? 1 : static_cast<std::int32_t>(std::max<std::size_t>(1, 65536 / L));
  const std::unique_ptr<std::uint8_t[]> piece(setup_.varRec ? nullptr : new std::uint8_t[static_cast<std::size_t>(perPiece) * L]);
  for (std::int32_t first = 1; first <= last; first += perPiece) {
    const std::int32_t count = std::min(perPiece, last - first + 1);
    if (!setup_.varRec) {
      const ErrorNumber e = RunWithRetry(Policy(false), [&] { return GetRecs(engine_, flb_, first, count, piece.get()); });
      if (e != 0) {
        op.Fail(e, 0, first);
        return op.Finish();
      }
    }
    for (std::int32_t i = 0; i < count; ++i) {
      const std::int32_t n = first + i;
      if (setup_.varRec) {
        const ErrorNumber e = RunWithRetry(Policy(false), [&] { return LoadRecord(n); });
        if (e != 0 && e != err::kRecordLockedReadFrom4) {
          op.Fail(e, 0, n);
          return op.Finish();
        }
      } else {
        std::memcpy(readBuffer_.data(), piece.get() + static_cast<std::size_t>(i) * L, L);
      }
      const std::int32_t status = GetLe32(readBuffer_.data());
      if (status != 0 && (setup_.varRec || detail::StatusPossible(*flb_, status))) continue;  // free
      if (AcceptRead(op, n) != 0 || !visit(n)) return op.Finish();
    }
  }
  return op.Finish();
}

}  // namespace termello::isam
