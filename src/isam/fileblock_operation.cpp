// The frame of one public Fileblock operation (see fileblock_operation.hpp).
#include "isam/fileblock_operation.hpp"

#include "isam/fileblock_ops.hpp"
#include "isam/journal_hook.hpp"
#include "isam/net_lock.hpp"
#include "platform/dos_error.hpp"

namespace termello::isam {

namespace detail {

// The offset from EngineInit does not depend on where the program was loaded. It is split into
// high and low 16 bits: 0x12345 becomes 0x0001 and 0x2345.
CodePosition PositionOf(const void* returnAddress) {
  const auto base = reinterpret_cast<std::uintptr_t>(&EngineInit);
  const auto a = reinterpret_cast<std::uintptr_t>(returnAddress) - base;
  return {static_cast<std::uint16_t>(a >> 16), static_cast<std::uint16_t>(a)};
}

}  // namespace detail

using detail::kFileblockMarker;
using detail::PositionOf;

Fileblock::Op::Op(Engine& engine, Fileblock* fb, std::uint16_t number, const void* ret)
    : engine_(engine), fb_(fb), number_(number) {
  detail::ObjectState& e = engine_.Objects();
  if (e.inOperation) {
    // A callback called back into the engine: the running operation keeps its list.
    nested_ = true;
    Fail(oerr::kOperationNested);
    return;
  }
  e.inOperation = true;
  const bool valid = fb != nullptr && fb->IsValid();
  engine_.ErrorList().Begin(number, PositionOf(ret), valid ? fb : nullptr, valid ? fb->DataName() : std::string());
  if (!e.started) {
    Fail(oerr::kEngineNotStarted);
    return;
  }
  if (!valid) Fail(oerr::kNotAFileblock);
}

// Covers a return without Finish: the lock, the group and inOperation are still given back.
Fileblock::Op::~Op() {
  if (!finished_) Release();
}

namespace {

// The record changes (AddRecord, DeleteRecord, the end of a change group) that undo themselves
// when they fail: the journal replays in SaveModus.
bool UndoesItself(std::uint16_t operation) { return operation == 0x400e || operation == 0x400d || operation == 0x4012; }

// A change that found the disk full and was undone is no damage and no reason to stop: the
// user frees space and stores again. Anything else on a full disk (a replay that failed, a
// rebuild) stays what it was.
bool DiskFullUndone(std::uint16_t operation, ErrorNumber n, platform::DosError dosError) {
  if (!UndoesItself(operation) || dosError != platform::dos::kDiskFull) return false;
  // Only an add grows the files without a journal; its slot and keys are taken out again.
  if (n == err::kShortWrite) return operation == 0x400e;
  return n >= err::kAddRecordUndone && n <= err::kDeleteKeyUndone;
}

}  // namespace

int Fileblock::Op::Fail(ErrorNumber n, int key, std::int32_t record, std::uint16_t step) {
  if (DiskFullUndone(number_, n, engine_.ErrorState().dosError)) n = oerr::kDiskFullUndone;
  ErrorEntry e;
  e.number = n;
  e.keyNumber = static_cast<std::uint16_t>(key);
  e.recordNumber = record;
  e.operation = number_;
  e.routine = number_ & 0xFF;
  e.step = step;
  e.dosError = engine_.ErrorState().dosError;
  e.dosFunction = engine_.ErrorState().dosFunction;
  if (fb_ != nullptr && !nested_ && fb_->marker_ == kFileblockMarker) {
    e.fileblock = fb_;
    e.fileblockName = fb_->DataName();
  }
  engine_.ErrorList().Record(std::move(e));
  return engine_.ErrorList().Value();
}

int Fileblock::Op::TakeLock() {
  if (!fb_->setup_.net || fb_->flb_ == nullptr || fb_->HoldsLock()) return 0;
  const int cls = Class();
  if (cls != 3 && cls != 4) return 0;
  FileLayerBlock* flb = fb_->flb_;
  const ErrorNumber n = RunWithRetry(fb_->Policy(true), [&] {
    return cls == 4 ? engine_.Lock().WriteLock(*flb) : engine_.Lock().ReadLock(*flb);
  });
  if (n != 0) return Fail(n);
  if (const int replaced = fb_->RefuseReplacedFiles(*this); replaced != 0) return replaced;
  tookLock_ = true;
  return 0;
}

int Fileblock::Op::BeginGroup(ErrorNumber undone) {
  if (const ErrorNumber n = journal::BeginGroup(*fb_->flb_); n != 0) return Fail(n);
  group_ = true;
  groupUndone_ = undone;
  return 0;
}

int Fileblock::Op::Finish() {
  Release();
  if (!nested_) EndOfOperation(engine_);
  return engine_.ErrorList().Value();
}

void Fileblock::Op::Release() {
  finished_ = true;
  if (group_ && fb_->flb_ != nullptr && IsOpenFileLayerBlock(engine_, fb_->flb_)) {
    if (const ErrorNumber n = journal::EndGroup(*fb_->flb_, groupUndone_); n != 0) Fail(n);
  }
  group_ = false;
  if (tookLock_ && fb_->flb_ != nullptr && IsOpenFileLayerBlock(engine_, fb_->flb_)) {
    if (engine_.Lock().Unlock(*fb_->flb_) != 0) Fail(err::kReleaseFileLock);
  }
  tookLock_ = false;
  if (!nested_) engine_.Objects().inOperation = false;
}

}  // namespace termello::isam
