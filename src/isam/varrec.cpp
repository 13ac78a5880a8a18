// Variable-length records as chains of slot sections (see varrec.hpp).
#include "isam/varrec.hpp"

#include "isam/engine.hpp"

#include <algorithm>
#include <cstring>

#include "isam/data_file.hpp"
#include "isam/data_file_format.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/journal.hpp"
#include "isam/journal_hook.hpp"
#include "isam/net_lock.hpp"
#include "platform/heap_budget.hpp"

namespace termello::isam {

namespace {

// The end of a change, as for the fixed records: in SaveModus the header goes out at once, after
// the journal (D2), and the journal undoes a failed change, reported as `undone` (10001 add
// record, 10002 delete record).
ErrorNumber FinishChange(FileLayerBlock& fb, bool ok, ErrorNumber undone) {
  if (ok && fb.saveModus) {
    // BeforePageWrite comes first, so the journal is out before the header changes. If either call
    // fails, ok turns false and EndChange below treats the whole change as failed, even though the
    // caller's own steps succeeded.
    if (journal::BeforePageWrite(fb) != 0 || WriteDataHeader(fb, 0) != 0) ok = false;
  }
  // `undone` goes in as the number to report for a failed change and comes back as the outcome.
  // Anything but 0 replaces the error recorded so far.
  undone = journal::EndChange(fb, ok, undone);
  if (undone != 0) return fb.Errors().Replace(undone);
  return OperationResult(*fb.engine);
}

ErrorNumber Corrupted(EngineErrorState& es) { return es.Fail(err::kRebuildVarRecChain); }

std::size_t L(const FileLayerBlock& fb) { return static_cast<std::size_t>(fb.descriptors[0].recordLength); }

}  // namespace

// Follows a record's chain from its first section, which the caller has already read as a full
// slot, since its size serves as the slot length. `length` is set only on success, while `out` may
// already be partly overwritten on failure. `chain` is appended to and receives the continuation
// slots only, not the slot of `first`.
ErrorNumber AssembleVarRecord(EngineErrorState& es, std::span<const std::uint8_t> first, std::int32_t lastSlot,
                              const SectionReader& read, std::span<std::uint8_t> out,
                              std::size_t& length, std::vector<std::int32_t>* chain) {
  const auto slotLength = static_cast<std::int32_t>(first.size());
  // Part lengths come from the file, so each is checked against both the section and the room in
  // `out` before copying. A buffer too small for the record therefore ends in the same error as a
  // damaged chain.
  const std::size_t part = GetLe16(first.data() + PartLengthOffset(slotLength));
  if (part > FirstSectionCapacity(slotLength) || part > out.size()) return Corrupted(es);
  std::memcpy(out.data(), first.data(), part);
  std::size_t have = part;
  std::int32_t next = GetLe32(first.data() + NextSectionOffset(slotLength));
  std::vector<std::uint8_t> section(first.size());
  // A chain never has more sections than the file has slots; one more is a cycle.
  for (std::int32_t sections = 0; next != 0; ++sections) {
    // With lastSlot 3, three links are followed while `sections` is 0, 1 and 2; a fourth link
    // stops here, so a cycle cannot loop forever.
    if (next < 1 || next > lastSlot || sections >= lastSlot) return Corrupted(es);
    if (const ErrorNumber e = read(next, section.data()); e != 0) return e;
    if (section[0] != kContinuationMark) return Corrupted(es);
    const std::size_t n = GetLe16(section.data() + PartLengthOffset(slotLength));
    // The subtraction cannot wrap: every earlier part was checked to fit, so `have` never exceeds
    // out.size().
    if (n > ContinuationCapacity(slotLength) || n > out.size() - have) return Corrupted(es);
    std::memcpy(out.data() + have, section.data() + 1, n);
    have += n;
    if (chain != nullptr) chain->push_back(next);
    next = GetLe32(section.data() + NextSectionOffset(slotLength));
  }
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(have), out.end(), std::uint8_t{0});
  length = have;
  return 0;
}

// Sections are written from the last to the first, because each stores the slot number of its
// successor, which must be known by then. `slot` stays untouched when a section fails.
ErrorNumber AddVarRec(Engine& engine, FileLayerBlock* fb, const std::uint8_t* record, std::size_t length,
                      std::int32_t& slot) {
  if (const ErrorNumber e = EnterOperation(engine, fb); e != 0) return e;
  // RequireWrite only returns the number, so Fail has to record it.
  if (const ErrorNumber n = engine.Lock().RequireWrite(*fb); n != 0) return engine.ErrorState().Fail(n);
  if (fb->readOnly) return engine.ErrorState().Fail(err::kOtherDosError);
  const auto slotLength = fb->descriptors[0].recordLength;
  platform::HeapReservation reserve(L(*fb));
  if (!reserve.ok()) return engine.ErrorState().Fail(err::kNoSectionMemory);
  std::vector<std::uint8_t> section(L(*fb));
  // The first 4 bytes of a record are its status, which reading and deleting test, so a shorter
  // record is stored as 4 bytes. `record` must therefore have at least 4 readable bytes.
  length = std::max<std::size_t>(length, 4);
  const std::size_t firstPart = std::min(length, FirstSectionCapacity(slotLength));
  const std::size_t perContinuation = ContinuationCapacity(slotLength);
  // Rounds up. If the first section held 100 bytes and a continuation 99, a length of 300 would
  // give (200 + 98) / 99 = 3, and a length of 100 would give 0.
  const std::size_t continuations = (length - firstPart + perContinuation - 1) / perContinuation;

  // Once this has succeeded, every way out must pass through FinishChange, or the change would
  // stay open.
  if (const ErrorNumber e = journal::BeginChange(*fb); e != 0) return e;
  if (MarkFileBlockChanged(*fb) != 0) return FinishChange(*fb, false, err::kAddRecordUndone);
  struct Taken {
    std::int32_t slot;
    bool fromChain;
  };
  std::vector<Taken> taken;
  // Gives the slots back in the reverse order of taking. The error state is saved around this so
  // that the failure that caused the undo is the one FinishChange starts from.
  auto undo = [&] {
    const EngineErrorState failure = engine.ErrorState();
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) GiveSlotBack(*fb, it->slot, it->fromChain);
    engine.ErrorState() = failure;
    return FinishChange(*fb, false, err::kAddRecordUndone);
  };
  // One section: take its slot and write it; `next` becomes its slot number.
  std::int32_t next = 0;
  auto writeSection = [&](bool isFirst, std::size_t from, std::size_t n) {
    Taken t{0, false};
    if (TakeSlot(*fb, t.slot, t.fromChain) != 0) return false;
    // The buffer is shared by all sections; without clearing, a short section would carry bytes of
    // the one written before it.
    std::fill(section.begin(), section.end(), std::uint8_t{0});
    if (isFirst) {
      std::memcpy(section.data(), record, n);
    } else {
      section[0] = kContinuationMark;
      std::memcpy(section.data() + 1, record + from, n);
    }
    PutLe16(section.data() + PartLengthOffset(slotLength), static_cast<std::uint16_t>(n));
    // `next` still names the section written just before, or 0 for the end of the chain.
    PutLe32(section.data() + NextSectionOffset(slotLength), next);
    // D2: taking the slot may have journalled the header or a chain slot; that reaches the disk
    // before the section does.
    if (journal::BeforePageWrite(*fb) != 0 || WriteSlot(*fb, t.slot, section.data(), section.size()) != 0) {
      // This slot is not in `taken` yet, so undo would miss it.
      GiveSlotBack(*fb, t.slot, t.fromChain);
      return false;
    }
    taken.push_back(t);
    next = t.slot;
    return true;
  };
  // Only the section written first can be short: in the example above c starts at 2, `from` is 298
  // and 2 bytes remain. Without continuations the body never runs.
  for (std::size_t c = continuations; c-- > 0;) {
    const std::size_t from = firstPart + c * perContinuation;
    if (!writeSection(false, from, std::min(perContinuation, length - from))) return undo();
  }
  if (!writeSection(true, 0, firstPart)) return undo();
  slot = next;
  return FinishChange(*fb, true, err::kAddRecordUndone);
}

ErrorNumber GetVarRec(Engine& engine, FileLayerBlock* fb, std::int32_t slot, std::span<std::uint8_t> buffer,
                      std::size_t& length) {
  if (const ErrorNumber e = EnterOperation(engine, fb); e != 0) return e;
  // Stays alive until the function returns, so the whole chain is read under it.
  ImplicitReadLock lock(*fb);
  if (lock.error() != 0) return engine.ErrorState().Fail(lock.error());
  std::vector<std::uint8_t> first(L(*fb));
  if (const ErrorNumber e = ReadSlot(*fb, slot, first.data(), first.size()); e != 0) return e;
  if (GetLe32(first.data()) != 0) {
    // Not a record in use: its first part as it stands, for the caller's status test.
    const std::size_t n = std::min(buffer.size(), FirstSectionCapacity(fb->descriptors[0].recordLength));
    std::memcpy(buffer.data(), first.data(), n);
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(n), buffer.end(), std::uint8_t{0});
    length = n;
    return 0;
  }
  const SectionReader read = [fb](std::int32_t n, std::uint8_t* s) { return ReadSlot(*fb, n, s, L(*fb)); };
  if (const ErrorNumber n = AssembleVarRecord(engine.ErrorState(), first, fb->descriptors[0].numberAllocated, read, buffer, length); n != 0)
    return n;
  return OperationResult(engine);
}

// Everything that can be refused is checked before BeginChange. After it, the before-images of all
// sections are journalled ahead of the first freeing, so a failure halfway can still be undone.
ErrorNumber DeleteVarRec(Engine& engine, FileLayerBlock* fb, std::int32_t slot) {
  if (const ErrorNumber e = EnterOperation(engine, fb); e != 0) return e;
  if (const ErrorNumber n = engine.Lock().RequireWrite(*fb); n != 0) return engine.ErrorState().Fail(n);
  if (fb->readOnly) return engine.ErrorState().Fail(err::kOtherDosError);
  const FileDescriptor& d = fb->descriptors[0];
  if (slot < 1 || slot > d.numberAllocated) return engine.ErrorState().Fail(err::kRecordNumberRange);
  std::vector<std::uint8_t> first(L(*fb));
  if (const ErrorNumber e = ReadSlot(*fb, slot, first.data(), first.size()); e != 0) return e;
  // A slot whose status is not 0 is no record in use, for instance one already deleted, and is
  // refused like a number out of range.
  if (GetLe32(first.data()) != 0) return engine.ErrorState().Fail(err::kRecordNumberRange);
  // The whole chain is checked before anything is freed.
  std::vector<std::int32_t> chain;
  // Only the checks and the slot list matter here; the assembled bytes are dropped. A chain
  // holding more than this buffer is refused as corrupted.
  std::vector<std::uint8_t> scratch(65535);
  std::size_t length = 0;
  const SectionReader read = [fb](std::int32_t n, std::uint8_t* s) { return ReadSlot(*fb, n, s, L(*fb)); };
  if (const ErrorNumber e = AssembleVarRecord(engine.ErrorState(), first, d.numberAllocated, read, scratch, length, &chain); e != 0) return e;
  // D6: freeing overwrites the first 4 bytes of every section; the journal gives each its bytes
  // back (0 for the record's slot, the mark and first data bytes for a continuation).
  std::vector<std::int32_t> statuses;
  // Without an active journal `statuses` stays empty, which is why the loop over the before-images
  // below runs to its size and not to that of `chain`.
  if (JournalActive(*fb)) {
    for (const std::int32_t s : chain) {
      std::int32_t status = 0;
      if (const ErrorNumber e = ReadSlotStatus(*fb, s, status); e != 0) return e;
      statuses.push_back(status);
    }
  }
  constexpr ErrorNumber kUndone = err::kDeleteRecordUndone;
  if (const ErrorNumber e = journal::BeginChange(*fb); e != 0) return e;
  if (MarkFileBlockChanged(*fb) != 0) return FinishChange(*fb, false, kUndone);
  if (journal::FreedSlotBeforeImage(*fb, slot) != 0) return FinishChange(*fb, false, kUndone);
  for (std::size_t i = 0; i < statuses.size(); ++i)
    if (journal::FreedSlotBeforeImage(*fb, chain[i], statuses[i]) != 0) return FinishChange(*fb, false, kUndone);
  if (journal::BeforePageWrite(*fb) != 0) return FinishChange(*fb, false, kUndone);
  if (FreeSlot(*fb, slot) != 0) return FinishChange(*fb, false, kUndone);
  for (const std::int32_t s : chain)
    if (FreeSectionSlot(*fb, s) != 0) return FinishChange(*fb, false, kUndone);
  return FinishChange(*fb, true, kUndone);
}

}  // namespace termello::isam
