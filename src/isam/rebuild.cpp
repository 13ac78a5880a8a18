// The file layer's rebuild (see rebuild.hpp).
#include "isam/rebuild.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "isam/btree.hpp"
#include "isam/data_file.hpp"
#include "isam/data_file_format.hpp"
#include "isam/engine.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/file_io.hpp"
#include "isam/file_names.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/key_sorter.hpp"
#include "isam/key_text.hpp"
#include "isam/rebuild_claim.hpp"
#include "isam/rebuild_message.hpp"
#include "isam/rebuild_save.hpp"
#include "isam/varrec.hpp"
#include "platform/dos_name.hpp"
#include "platform/file_system.hpp"
#include "platform/heap_budget.hpp"

namespace termello::isam {

namespace {

// Reads consecutive slots of a file in large chunks: both phases stream their file.
class SlotStream {
 public:
  SlotStream(EngineErrorState& es, platform::File& file, std::size_t slotLength)
      : es_(es), file_(file), L_(slotLength), chunk_(std::max<std::size_t>(1, 65536 / slotLength) * slotLength) {}
  // Slot n into `out`: 1 read, 0 end of file, -1 error (its number in Error(), recorded too).
  int Read(std::int32_t n, std::uint8_t* out) {
    const std::uint64_t at = static_cast<std::uint64_t>(n) * L_;
    if (at < start_ || at + L_ > start_ + buf_.size()) {
      buf_.resize(chunk_);
      auto r = file_.ReadAt(at, buf_.data(), buf_.size());
      if (!r.ok()) {
        error_ = es_.FailDos(r.error, dosfn::kRead);
        return -1;
      }
      buf_.resize(r.value);
      start_ = at;
      if (buf_.size() < L_) return 0;
    }
    std::memcpy(out, buf_.data() + (at - start_), L_);
    return 1;
  }
  ErrorNumber Error() const { return error_; }

 private:
  EngineErrorState& es_;
  platform::File& file_;
  std::size_t L_;
  std::size_t chunk_;
  std::vector<std::uint8_t> buf_;
  std::uint64_t start_ = 0;
  ErrorNumber error_ = 0;
};

// The data and index file are made anew under the spelling they have on disk: a database the
// user made as "klasse.Dat" must not come back from its rebuild as "klasse.DAT".
FileNames AsOnDisk(const platform::FileSystem& fs, FileNames names) {
  for (std::string* name : {&names.data, &names.index})
    if (fs.Exists(*name)) *name = platform::ProgramSpelling(fs.Resolve(*name));
  return names;
}

class Rebuilder {
 public:
  Rebuilder(Engine& engine, const RebuildRequest& r)
      : engine_(engine), claim_(engine), req_(r), names_(AsOnDisk(engine.Files(), NamesOf(r.name))) {}
  Rebuilder(const Rebuilder&) = delete;
  Rebuilder& operator=(const Rebuilder&) = delete;
  ~Rebuilder() { Cleanup(); }

  ErrorNumber Run() {
    const std::int32_t longest = req_.varRec ? 65520 : 65535;
    if (req_.recordLength >= 65536 || req_.bufferLength > longest || req_.recordLength < 0)
      return Fail(err::kRebuildRecordTooLong);
    // Nothing is renamed while another station has the files open (D14, rebuild_claim.hpp).
    if (const ErrorNumber e = claim_.Take(req_.name); e != 0) return e;
    auto& fs = engine_.Files();
    const bool saveExists = fs.Exists(names_.save);
    const bool dataExists = fs.Exists(names_.data);
    // A data file beside the save file that is what a cut-off rebuild left is made anew from it.
    if (saveExists && dataExists && !SaveFileHoldsTheDatabase(engine_, names_))
      return Fail(err::kRebuildSaveAndDataExist);
    if (!saveExists) {
      if (!dataExists) return Fail(err::kRebuildDataMissing);
      if (const ErrorNumber e = SetAside(engine_, names_); e != 0) return e;
    }
    if (const ErrorNumber e = MakeFileBlock(engine_, names_.data + ";" + names_.index, req_.recordLength,
                                            req_.numberOfKeys, req_.keys, claim_.Holds());
        e != 0)
      return e;
    made_ = true;
    OpenFlags own;
    own.leaveDialogFile = claim_.Holds();
    const OpenedFileBlock opened = OpenFileBlock(engine_, names_.data + ";" + names_.index, own);
    if (opened.fb == nullptr) return opened.error;
    fb_ = opened.fb;
    // D21: the new files are the rebuild's own until their clean point; their first write needs
    // no DirtyFlag committed before it.
    fb_->changed = true;
    const std::size_t L = static_cast<std::size_t>(req_.recordLength);
    const std::size_t whole = std::max<std::size_t>(L, static_cast<std::size_t>(req_.bufferLength));
    std::size_t chunk = std::max<std::size_t>(1, kAppendChunk / L) * L;
    reservation_ = platform::HeapReservation(L + whole + (req_.varRec ? whole : chunk));
    if (!reservation_.ok() && !req_.varRec) {
      // Appending in chunks only saves writes: with little memory left, one record per write.
      chunk = L;
      reservation_ = platform::HeapReservation(L + whole + chunk);
    }
    if (!reservation_.ok()) return Fail(err::kRebuildNoBuffer);
    slot_.assign(L, 0);
    record_.assign(whole, 0);
    if (req_.varRec) {
      whole_.assign(whole, 0);
    } else {
      pendingLimit_ = chunk;
      pending_.reserve(chunk);
    }
    if (const ErrorNumber e = Copy(); e != 0) return e;
    if (const ErrorNumber e = Index(); e != 0) return e;
    message_.Close();
    if (const ErrorNumber e = Finish(); e != 0) return Failed(e);
    const FileLayerBlock* closing = fb_;
    fb_ = nullptr;
    if (const ErrorNumber e = CloseFileBlock(engine_, const_cast<FileLayerBlock*>(closing)); e != 0) return Failed(e);
    return 0;
  }

 private:
  ErrorNumber Fail(ErrorNumber n) {
    failed_ = true;
    return engine_.ErrorState().Fail(n);
  }

  // The save file goes only when the rebuilt files are on the disk (rebuild_save.hpp), while
  // the DirtyFlag is still 1; then the clean point (D11). The flush committed both files and
  // nothing is written between it and the flag, so the flag's header is all that remains to
  // commit (D21).
  ErrorNumber Finish() {
    EngineErrorState& es = engine_.ErrorState();
    if (const ErrorNumber e = FlushFileBlock(engine_, fb_); e != 0) return e;
    if (const ErrorNumber e = DropSaveFile(engine_, names_); e != 0) return e;
    if (const ErrorNumber e = WriteDataHeader(*fb_, 0); e != 0) return e;
    if (const ErrorNumber e = Commit(es, fb_->data.file.get()); e != 0) return e;
    fb_->changed = false;
    return 0;
  }

  // 0 to go on, else the number the rebuild stops with.
  ErrorNumber Progress(std::uint16_t key, std::int32_t oldRef, std::int32_t newRef) {
    if (!req_.progress) return 0;
    const bool go = req_.progress(key, oldRef, newRef, record_);
    if (!go || !engine_.ErrorState().ok) {
      engine_.ErrorState().Clear();
      return Fail(err::kRebuildStopped);
    }
    return 0;
  }

  ErrorNumber Copy() {
    auto save = engine_.Files().Open(names_.save, platform::OpenMode::kRead);
    if (!save.ok()) return engine_.ErrorState().FailDos(save.error, dosfn::kOpen, true);
    SlotStream stream(engine_.ErrorState(), *save.value, slot_.size());
    std::int32_t copied = 0;
    for (std::int32_t n = 1;; ++n) {
      const int got = stream.Read(n, slot_.data());
      if (got < 0) return Failed(stream.Error());
      if (got == 0) break;  // the end of the save file ends the phase
      if (req_.varRec) {
        if (const ErrorNumber e = CopyVarRecord(*save.value, copied); e != 0) return Failed(e);
      } else {
        const bool inUse = req_.inUse ? req_.inUse(slot_, record_.data()) : KeepUsedRecord(slot_, record_.data());
        if (inUse) {
          // The new file has no free slots: records are appended in order, a chunk per write.
          pending_.insert(pending_.end(), record_.begin(), record_.begin() + static_cast<std::ptrdiff_t>(slot_.size()));
          if (pending_.size() >= pendingLimit_) {
            if (const ErrorNumber e = WritePending(); e != 0) return Failed(e);
          }
          ++copied;
        }
      }
      if (const ErrorNumber stop = Progress(0, n, copied); stop != 0) {
        // Records copied so far stay in the new data file.
        const EngineErrorState kept = engine_.ErrorState();
        (void)WritePending();  // the stop is what the rebuild reports, not this write
        engine_.ErrorState() = kept;
        return stop;
      }
      if (n == INT32_MAX) break;
    }
    // Nothing is committed here: the save file holds the database until the end (D21).
    if (const ErrorNumber e = WritePending(); e != 0) return Failed(e);
    return 0;
  }

  // The copy of one slot of a variable-length file: a record in use is assembled from its chain
  // in the save file first; any other slot goes to the in-use test as it stands.
  ErrorNumber CopyVarRecord(platform::File& save, std::int32_t& copied) {
    const std::size_t L = slot_.size();
    std::size_t length = L;
    if (GetLe32(slot_.data()) == 0) {
      auto size = save.Size();
      if (!size.ok()) return engine_.ErrorState().FailDos(size.error, dosfn::kSeek);
      const auto lastSlot = static_cast<std::int32_t>(std::min<std::uint64_t>(size.value / L, INT32_MAX) - 1);
      const SectionReader read = [&](std::int32_t n, std::uint8_t* out) {
        return ReadAll(engine_.ErrorState(), save, static_cast<std::uint64_t>(n) * L, out, L);
      };
      if (const ErrorNumber e = AssembleVarRecord(engine_.ErrorState(), slot_, lastSlot, read, whole_, length); e != 0) return e;
    } else {
      std::memcpy(whole_.data(), slot_.data(), L);
    }
    std::fill(record_.begin(), record_.end(), std::uint8_t{0});
    const std::span<const std::uint8_t> source(whole_.data(), length);
    const bool inUse = req_.varInUse ? req_.varInUse(source, record_.data(), length)
                                     : KeepUsedVarRecord(source, record_.data(), length);
    if (!inUse) return 0;
    std::int32_t slot = 0;
    if (const ErrorNumber e = AddVarRec(engine_, fb_, record_.data(), std::min(length, record_.size()), slot); e != 0) return e;
    ++copied;
    return 0;
  }

  ErrorNumber WritePending() {
    if (pending_.empty()) return 0;
    const auto count = static_cast<std::int32_t>(pending_.size() / slot_.size());
    std::int32_t first = 0;
    engine_.ErrorState().Clear();
    const ErrorNumber e = AppendSlots(*fb_, pending_.data(), count, first);
    pending_.clear();
    return e;
  }

  // A step failed with `n` (recorded already): the rebuild fails with it.
  ErrorNumber Failed(ErrorNumber n) {
    failed_ = true;
    return n;
  }

  ErrorNumber Index() {
    std::int32_t n = 0;
    if (const ErrorNumber e = UsedRecs(engine_, fb_, n); e != 0) return Failed(e);
    for (int j = 1; j <= req_.numberOfKeys; ++j) {
      ErrorNumber failure = 0;
      const Outcome sorted = IndexSorted(j, n, failure);
      if (sorted == Outcome::kFailed) return failure;
      if (sorted == Outcome::kFallBack) {
        if (const ErrorNumber e = IndexOneByOne(j, n); e != 0) return e;
      }
    }
    engine_.ErrorState().Clear();
    return 0;
  }

  // Calls `visit(i)` for every record in use of the new data file, in order, with the record in
  // record_, until `visit` answers false. The file is read straight through in chunks; a record
  // freed behind the reader is not seen again by a later pass. Nonzero on a read failure.
  template <class Visit>
  ErrorNumber ForEachRecordInUse(std::int32_t n, Visit visit) {
    SlotStream stream(engine_.ErrorState(), *fb_->data.file, slot_.size());
    for (std::int32_t i = 1; i <= n; ++i) {
      const int got = stream.Read(i, req_.varRec ? slot_.data() : record_.data());
      if (got == 0) return Fail(err::kShortRead);
      if (got < 0) return Failed(stream.Error());
      if (req_.varRec) {
        // Continuation sections and free slots have a status that is not 0.
        if (GetLe32(slot_.data()) != 0) continue;
        const SectionReader read = [this](std::int32_t s, std::uint8_t* out) {
          return ReadSlot(*fb_, s, out, slot_.size());
        };
        if (const ErrorNumber e = AssembleVarRecord(engine_.ErrorState(), slot_, fb_->descriptors[0].numberAllocated, read,
                                                    record_, length_);
            e != 0)
          return Failed(e);
      } else if (GetLe32(record_.data()) != 0) {
        continue;
      }
      if (!visit(i)) break;
    }
    return 0;
  }

  std::string KeyTextOf(int key) const {
    std::string text = req_.buildKey ? req_.buildKey(key, record_) : std::string();
    if (text.size() > kMaxKeyLength) text.resize(kMaxKeyLength);
    return text;
  }

  // Key j record by record in the order of the data file: every new entry lands wherever its
  // text belongs, so a large index is read and written page by page through the page buffer.
  ErrorNumber IndexOneByOne(int j, std::int32_t n) {
    std::int32_t added = 0;
    ErrorNumber stop = 0;
    const ErrorNumber e = ForEachRecordInUse(n, [&](std::int32_t i) {
      const std::string text = KeyTextOf(j);
      const ErrorNumber a = AddKey(*fb_, j, text, i);
      if (a == 0) {
        ++added;
      } else if (a == err::kKeyExists || a == err::kKeyTooLong) {
        const RejectReason why = a == err::kKeyExists ? RejectReason::kDuplicate : RejectReason::kKeyTooLong;
        if (const ErrorNumber r = Reject(j, i, text, why); r != 0) return (stop = Failed(r), false);
      } else {
        return (stop = Failed(a), false);
      }
      stop = Progress(static_cast<std::uint16_t>(j), i, added);
      return stop == 0;
    });
    return e != 0 ? e : stop;
  }

  enum class Outcome { kDone, kFallBack, kFailed };

  // Key j from its entries sorted first: the index then grows at its right edge only, and the
  // page buffer holds the few pages that change. The result is the one the record order gives:
  // the same entries, the same records rejected (of equal texts of a unique key the first
  // record stays), the same message file, the same progress calls in record order; only the
  // shape of the tree may differ. Falls back (nothing changed) when the sorter's memory or its
  // spill file cannot be had. A failure leaves its number in `failure`.
  Outcome IndexSorted(int j, std::int32_t n, ErrorNumber& failure) {
    const FileDescriptor& d = fb_->Key(j);
    KeySorter sorter(engine_.Files(), d.keyLength, req_.sortMemory, WithExtension(names_.data, ext::kSort));
    if (!sorter.ok()) return Outcome::kFallBack;
    // 1. The entries in record order. A record whose text is too long for the key (a number
    //    out of the range its key was made for) is rejected as adding it would be.
    std::vector<Rejection> rejected;
    bool sorterFailed = false;
    failure = ForEachRecordInUse(n, [&](std::int32_t i) {
      const std::string text = KeyTextOf(j);
      if (text.size() > d.keyLength) {
        rejected.push_back({i, RejectReason::kKeyTooLong});
        return true;
      }
      if (!sorter.Add(text, i)) return (sorterFailed = true, false);
      return true;
    });
    if (failure != 0) return Outcome::kFailed;
    if (sorterFailed || !sorter.Finish()) return Outcome::kFallBack;
    // 2. The entries in key order into the index; later records with a text already there (a
    //    unique key) are rejected.
    std::string previous;
    bool first = true;
    std::string_view text;
    std::int32_t ref = 0;
    while (sorter.Next(text, ref)) {
      if (!d.duplicatesAllowed && !first && text == previous) {
        rejected.push_back({ref, RejectReason::kDuplicate});
        continue;
      }
      if (const ErrorNumber e = AddKey(*fb_, j, text, ref); e != 0) return (failure = Failed(e), Outcome::kFailed);
      previous.assign(text);
      first = false;
    }
    if (!sorter.ok()) {
      // The spill file could not be read back: an I/O error like any other of the index phase.
      failure = sorter.dosError() != platform::dos::kOk ? engine_.ErrorState().FailDos(sorter.dosError(), dosfn::kRead)
                                                          : engine_.ErrorState().Fail(err::kShortRead);
      return (failure = Failed(failure), Outcome::kFailed);
    }
    // 3. Rejections and progress in record order.
    std::sort(rejected.begin(), rejected.end(),
              [](const Rejection& a, const Rejection& b) { return a.record < b.record; });
    std::size_t r = 0;
    std::int32_t added = 0;
    ErrorNumber stop = 0;
    if (req_.progress || !rejected.empty()) {
      const ErrorNumber e = ForEachRecordInUse(n, [&](std::int32_t i) {
        if (r < rejected.size() && rejected[r].record == i) {
          const RejectReason why = rejected[r++].reason;
          if (const ErrorNumber rejectedWith = Reject(j, i, KeyTextOf(j), why); rejectedWith != 0)
            return (stop = Failed(rejectedWith), false);
        } else {
          ++added;
        }
        stop = Progress(static_cast<std::uint16_t>(j), i, added);
        return stop == 0;
      });
      failure = e != 0 ? e : stop;
      if (failure != 0) return Outcome::kFailed;
    }
    return Outcome::kDone;
  }

  struct Rejection {
    std::int32_t record;
    RejectReason reason;
  };

  // A duplicate of a unique key, or a text too long for its key: the record goes to the message
  // file and out of the database. Kept there, it is not lost, and the rebuild can finish: a
  // rebuild that stopped at it would stop at it again at every open.
  ErrorNumber Reject(int key, std::int32_t record, const std::string& text, RejectReason why) {
    const std::span<const std::uint8_t> bytes(record_.data(), req_.varRec ? length_ : slot_.size());
    const platform::DosError io = message_.Write(text, key, bytes, why);
    if (io != platform::dos::kOk) {
      engine_.ErrorState().Clear();
      return Fail(static_cast<ErrorNumber>(err::kMessageFileBase + io));
    }
    for (int j = 1; j < key; ++j) {
      if (const ErrorNumber e = DeleteKey(*fb_, j, KeyTextOf(j), record); e != 0) return e;
    }
    return req_.varRec ? DeleteVarRec(engine_, fb_, record) : DeleteRec(engine_, fb_, record);
  }

  void Cleanup() {
    message_.Close();
    if (fb_ != nullptr) {
      // Keep the failure's number: the close is only tidying up. A failed rebuild leaves its
      // data file marked dirty, so that the save file beside it is known to hold the database
      // (rebuild_save.hpp) and the next rebuild starts from it again, rather than refusing
      // with 10465 at every open from then on.
      const EngineErrorState kept = engine_.ErrorState();
      (void)(failed_ ? CloseFileBlockForRebuild(engine_, fb_) : CloseFileBlock(engine_, fb_));
      engine_.ErrorState() = kept;
      fb_ = nullptr;
    }
    if (failed_ && made_) {
      const EngineErrorState kept = engine_.ErrorState();
      (void)engine_.Files().Remove(names_.index);
      engine_.ErrorState() = kept;
    }
  }

  Engine& engine_;
  // First, so that it goes last: the files are closed and tidied before others may open them.
  RebuildClaim claim_;
  const RebuildRequest& req_;
  FileNames names_;
  FileLayerBlock* fb_ = nullptr;
  bool made_ = false;
  bool failed_ = false;
  platform::HeapReservation reservation_;
  std::vector<std::uint8_t> slot_;
  std::vector<std::uint8_t> record_;
  static constexpr std::size_t kAppendChunk = 65536;
  std::vector<std::uint8_t> pending_;  // records copied but not yet written
  std::size_t pendingLimit_ = 0;
  std::vector<std::uint8_t> whole_;  // VarRec: a record assembled from the save file
  std::size_t length_ = 0;           // VarRec: the length of the record in record_
  RebuildMessageFile message_{engine_.Files(), names_.message};
};

}  // namespace

bool KeepUsedRecord(std::span<const std::uint8_t> slot, std::uint8_t* dest) {
  std::memcpy(dest, slot.data(), slot.size());
  return slot.size() >= 4 && GetLe32(slot.data()) == 0;
}

bool KeepUsedVarRecord(std::span<const std::uint8_t> record, std::uint8_t* dest, std::size_t& length) {
  if (record.size() < 4 || GetLe32(record.data()) != 0) return false;
  length = std::min(length, record.size());
  std::memcpy(dest, record.data(), length);
  return true;
}

ErrorNumber RebuildFileBlock(Engine& engine, const RebuildRequest& request) {
  engine.ErrorState().Clear();
  if (!FileLayerStarted(engine)) return engine.ErrorState().Fail(err::kEngineNotStarted);
  Rebuilder r(engine, request);
  const ErrorNumber n = r.Run();
  return n;
}

}  // namespace termello::isam
