// The object layer's files: the virtual file handles (least-recently-used fileblocks give up
// their DOS files), opening with the questions for a defective index, a missing file and a
// dialog file that cannot be replayed, the rebuild, and reading one record into the record
// buffer (see fileblock.hpp).
//
// Damage (files that contradict themselves) never makes a database unreachable:
// - found at the open, by the file layer or by the checks of fileblock_damage.hpp, it is
//   the question "index defective" and, on yes, the rebuild;
// - found later, it marks the data file (NoteDamage: DirtyFlag 1), so that the next open asks
//   even when the program has to stop now;
// - a data file without even its header slot holds nothing to rebuild from: 10070, for the
//   program's hint that names the file;
// - a dialog file that cannot be replayed (10180) is set aside after the question, and the
//   database rebuilt, since the change its journal should have undone may be half there;
// - neither question is asked while another station has the database open (10470): a rebuild
//   must have it to itself.
#include "isam/fileblock.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "isam/data_file.hpp"
#include "isam/data_file_format.hpp"
#include "isam/dialog_file.hpp"
#include "isam/fileblock_damage.hpp"
#include "isam/fileblock_operation.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/rebuild.hpp"
#include "isam/rebuild_claim.hpp"
#include "isam/rebuild_save.hpp"
#include "isam/retry_rule.hpp"

namespace termello::isam {


namespace {

// Rounds of rebuild or make that one opening may go through before it gives up.
constexpr int kMaxOpenRounds = 4;

// What the rebuild from the data file mends: a header of the data file that is no header (a
// record length below 21, more than 100 keys) counts as damage too.
bool IndexDefective(ErrorNumber n) {
  return ShowsDamage(n) || n == err::kRecordLengthTooSmall || n == err::kTooManyKeysInFile ||
         n == oerr::kKeyDefinitionsDiffer;
}

}  // namespace

// ---- virtual file handles and opening ------------------------------------------------------

int Fileblock::FilesNeeded() const {
  int n = 1;
  if (setup_.numberOfKeys > 0) ++n;
  const bool dialogOpen = setup_.net ? !setup_.noLockRead : (setup_.saveModus && !setup_.readOnly);
  if (dialogOpen) ++n;
  return n;
}

ErrorNumber Fileblock::CloseFiles(bool beforeRebuild) {
  if (flb_ == nullptr) return 0;
  FileLayerBlock* flb = flb_;
  flb_ = nullptr;
  if (!IsOpenFileLayerBlock(engine_, flb)) return 0;  // the file layer already closed it (engine end)
  return beforeRebuild ? CloseFileBlockForRebuild(engine_, flb) : CloseFileBlock(engine_, flb);
}

int Fileblock::EnsureOpen(Op& op) {
  detail::ObjectState& e = engine_.Objects();
  if (flb_ != nullptr && !IsOpenFileLayerBlock(engine_, flb_)) flb_ = nullptr;
  if (flb_ == nullptr) {
    for (std::size_t k = 0; k < keys_.size(); ++k)
      if (!keys_[k].defined) return op.Fail(oerr::kKeyNotDefined, static_cast<int>(k + 1));
    // Make room under the handle limit by closing least-recently-used fileblocks that hold no
    // lock; the files of this one are counted as needed.
    int inUse = 0;
    for (Fileblock* f : e.ring)
      if (f != this && f->FilesOpen()) inUse += f->FilesNeeded();
    const int need = FilesNeeded();
    while (inUse + need > e.handleLimit) {
      Fileblock* victim = nullptr;
      // Closing the files would drop the locks: only a fileblock without any is closed.
      for (Fileblock* f : e.ring)
        if (f != this && f->FilesOpen() && !f->HoldsLock() && !f->AnyRecordLocked()) {
          victim = f;
          break;
        }
      if (victim == nullptr) return op.Fail(oerr::kNoHandleFreeable);
      inUse -= victim->FilesNeeded();
      if (const ErrorNumber closed = victim->CloseFiles(); closed != 0) return op.Fail(closed);
    }
    if (const int v = OpenWithQuestions(op); v != 0) return v;
  }
  // Most recently used at the back.
  e.ring.erase(std::remove(e.ring.begin(), e.ring.end(), this), e.ring.end());
  e.ring.push_back(this);
  return 0;
}

int Fileblock::CheckDefinitions(Op& op) {
  const FileLayerBlock& f = *flb_;
  if (const std::int32_t inFile = f.descriptors[0].recordLength; inFile != setup_.recordLength) {
    // Some other file, or a header that lies: then the rebuild takes the definition's length.
    const bool other = detail::MadeWithOtherLength(engine_, setup_.dataName, inFile, setup_.recordLength);
    (void)CloseFiles();  // the definition error is what the caller reports, or it is rebuilt
    if (!other) return -1;
    return op.Fail(oerr::kRecordLengthDiffers);
  }
  bool same = f.numberOfKeys == static_cast<int>(keys_.size());
  for (std::size_t k = 0; same && k < keys_.size(); ++k) {
    const FileDescriptor& d = f.descriptors[k + 1];
    same = d.keyLength == keys_[k].length && d.duplicatesAllowed == keys_[k].duplicates;
  }
  if (!same) {
    (void)CloseFiles();  // the index is rebuilt anyway
    return -1;  // the caller treats it as a defective index
  }
  return 0;
}

int Fileblock::OpenWithQuestions(Op& op) {
  OpenFlags flags;
  flags.readOnly = setup_.readOnly;
  flags.noLockRead = setup_.noLockRead;
  flags.saveModus = setup_.saveModus;
  flags.net = setup_.net;
  missingSlots_ = 0;
  for (int round = 0;; ++round) {
    FileLayerBlock* opened = nullptr;
    // A rebuild cut off by a crash left the database in its save file: it is run again.
    ErrorNumber n = err::kIndexUnusable;
    const bool cutOff = RebuildCutOff(engine_.Files(), setup_.dataName);
    if (!cutOff) {
      n = RunWithRetry(Policy(true), [&] {
        const OpenedFileBlock got = OpenFileBlock(engine_, setup_.dataName, flags);
        opened = got.fb;
        return got.error;
      });
    }
    if (n == 0) {
      flb_ = opened;
      const int check = CheckDefinitions(op);
      if (check > 0) return check;
      n = oerr::kKeyDefinitionsDiffer;
      if (check == 0) {
        n = detail::CheckAtOpen(*flb_, detail::OpenCheck{setup_.varRec, Shared(), &setup_.buildKey,
                                                         setup_.keysFromSettings});
        if (n == 0) return 0;
        (void)CloseFiles();  // they are rebuilt, or the damage is what the caller reports
      }
    }
    if (round >= kMaxOpenRounds) return op.Fail(n);
    // An empty data file beside the save file of a rebuild is that rebuild's new file: the save
    // file holds the records to rebuild from.
    if (IndexDefective(n) && !cutOff && detail::HoldsNoSlot(engine_, setup_.dataName, setup_.recordLength))
      return op.Fail(err::kShortRead);
    // A rebuild under another station's feet would lose its changes: refused before the question
    // (rebuild_claim.hpp), so that the user is not asked for what cannot be done now.
    const bool rebuilds = IndexDefective(n) || n == err::kReplayFailed;
    if (rebuilds && !setup_.readOnly && OtherStationHasOpen(engine_, setup_.dataName))
      return op.Fail(err::kRebuildStationsOpen);
    if (IndexDefective(n)) {
      // The rebuild cannot bring back what a cut data file lost: counted for the program's hint.
      if (!cutOff) missingSlots_ = std::max(missingSlots_, detail::MissingSlots(engine_, setup_.dataName, setup_.recordLength));
      if (setup_.readOnly) return op.Fail(oerr::kIndexDefectiveReadOnly);
      if (!question_ || !question_(setup_.displayName, question::kIndexDefective)) return op.Fail(n);
      if (const int v = RebuildNow(op); v != 0) return v;
      continue;
    }
    if (n == err::kReplayFailed && !setup_.readOnly) {
      if (!question_ || !question_(setup_.displayName, question::kDialogDefective)) return op.Fail(n);
      if (const ErrorNumber aside = SetDialogFileAside(engine_, setup_.dataName); aside != 0) return op.Fail(aside);
      if (const int v = RebuildNow(op); v != 0) return v;
      continue;
    }
    if (n == err::kFileNotFound) {
      if (!setup_.createIfMissing) return op.Fail(oerr::kFileMissingNoCreate);
      if (!question_ || !question_(setup_.displayName, question::kFileMissing))
        return op.Fail(oerr::kCreateDeclined);
      std::vector<KeyInfo> table(keys_.size());
      for (std::size_t k = 0; k < keys_.size(); ++k)
        table[k] = KeyInfo{keys_[k].length, static_cast<std::uint8_t>(keys_[k].duplicates)};
      if (const ErrorNumber made = MakeFileBlock(engine_, setup_.dataName, setup_.recordLength, static_cast<int>(keys_.size()), table);
          made != 0)
        return op.Fail(made);
      continue;
    }
    return op.Fail(n);
  }
}

// ---- rebuild -------------------------------------------------------------------------------

int Fileblock::RebuildNow(Op& op) {
  // Every fileblock's DOS files are closed first; they are opened again at their next use. This
  // one's files are about to be set aside and made anew: they are written, not committed.
  for (Fileblock* f = First(engine_); f != nullptr; f = f->Next())
    if (const ErrorNumber closed = f->CloseFiles(f == this); closed != 0) return op.Fail(closed);
  std::vector<KeyInfo> table(keys_.size());
  for (std::size_t k = 0; k < keys_.size(); ++k)
    table[k] = KeyInfo{keys_[k].length, static_cast<std::uint8_t>(keys_[k].duplicates)};
  ProgressCallback progress = progress_;
  const std::string name = setup_.displayName;
  if (progress) progress(name, 0, 0, 0, 0, nullptr, 0);
  RebuildRequest req;
  req.name = setup_.dataName;
  req.recordLength = setup_.recordLength;
  req.numberOfKeys = static_cast<int>(keys_.size());
  req.keys = table;
  req.bufferLength = static_cast<std::int32_t>(bufferLength_);
  req.buildKey = setup_.buildKey;
  req.varRec = setup_.varRec;
  // A slot in use whose record number AddRecord never gave is no record (ReadInto refuses it):
  // the rebuild leaves it out, or the rebuilt file would hold the same damage.
  const std::vector<KeyDefinition>& keys = keys_;
  req.inUse = [&keys](std::span<const std::uint8_t> slot, std::uint8_t* dest) {
    return KeepUsedRecord(slot, dest) && detail::NumberedAsAdded(keys, slot);
  };
  if (progress) {
    req.progress = [&](std::uint16_t key, std::int32_t oldRef, std::int32_t newRef,
                       std::span<const std::uint8_t> record) {
      progress(name, 1, key, oldRef, newRef, record.data(), static_cast<std::uint16_t>(record.size()));
      return true;
    };
  }
  const ErrorNumber n = RunWithRetry(Policy(false), [&] { return RebuildFileBlock(engine_, req); });
  if (progress) progress(name, 2, 0, 0, 0, nullptr, 0);
  current_ = lastRead_ = -1;
  if (n != 0) return op.Fail(n);
  return 0;
}

int Fileblock::Rebuild() {
  Op op(this, 0x1018, __builtin_return_address(0));
  if (op.Refused()) return op.Finish();
  if (setup_.readOnly) {
    op.Fail(oerr::kRebuildReadOnly);
    return op.Finish();
  }
  for (std::size_t k = 0; k < keys_.size(); ++k)
    if (!keys_[k].defined) {
      op.Fail(oerr::kKeyNotDefined, static_cast<int>(k + 1));
      return op.Finish();
    }
  (void)RebuildNow(op);  // recorded in `op`
  return op.Finish();
}

// ---- reading -------------------------------------------------------------------------------

int Fileblock::ReadInto(Op& op, std::int32_t n) {
  if (n <= 0) return op.Fail(oerr::kRecordNumberNotPositive, 0, n);
  std::vector<std::uint8_t>& tmp = readBuffer_;
  ErrorNumber e = RunWithRetry(Policy(false), [&] { return LoadRecord(n); });
  if (e == err::kRecordLockedReadFrom4) {
    PutLe32(tmp.data(), 0);
    e = 0;
  }
  // The program has its record numbers from an index or from an add: one beyond the data file
  // is an index entry that points nowhere.
  if (e == err::kRecordNumberRange || (e != 0 && ShowsDamage(e))) NoteDamage(*flb_);
  if (e != 0) return op.Fail(e, 0, n);
  return AcceptRead(op, n);
}

int Fileblock::AcceptRead(Op& op, std::int32_t n) {
  std::vector<std::uint8_t>& tmp = readBuffer_;
  if (const std::int32_t status = GetLe32(tmp.data()); status != 0) {
    // A fixed slot holds 0 or a chain link; continuation sections of VarRec carry other bytes.
    if (setup_.varRec || detail::StatusPossible(*flb_, status)) return op.Fail(oerr::kRecordDeleted, 0, n);
    NoteDamage(*flb_);
    return op.Fail(err::kFreeChainCorrupted, 0, n);
  }
  if (!detail::NumberedAsAdded(keys_, tmp)) {
    NoteDamage(*flb_);
    return op.Fail(err::kIndexUnusable, 0, n);
  }
  std::memcpy(buffer_, tmp.data(), tmp.size());
  current_ = lastRead_ = n;
  return 0;
}

}  // namespace termello::isam
