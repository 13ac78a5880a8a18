// The object layer: Fileblock operations, the engine start and end, and the ring of virtual
// file handles (see fileblock.hpp).
#include "isam/fileblock.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "isam/btree.hpp"
#include "isam/data_file_format.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/net_lock.hpp"
#include "isam/object_errors.hpp"
#include "isam/page_buffer.hpp"
#include "isam/record_locks.hpp"
#include "isam/varrec.hpp"
#include "platform/file_system.hpp"

namespace termello::isam {

namespace {

constexpr std::uint32_t kFileblockMarker = 0x46424C4Bu;
constexpr std::size_t kMaxDisplayName = 40;
constexpr std::size_t kMaxDataName = 192;
// The console device opened to see that enough DOS handles are free.
constexpr std::string_view kConsoleDevice = "/dev/null";
// Rounds of rebuild or make that one opening may go through before it gives up.
constexpr int kMaxOpenRounds = 4;

struct Engine {
  bool started = false;
  bool exitRegistered = false;
  bool inOperation = false;
  std::uint16_t handleLimit = 0;
  RetryQuestion question;
  std::vector<Fileblock*> objects;  // every Fileblock, in order of construction
  std::vector<Fileblock*> ring;     // handle entries, least recently used first
};

Engine& TheEngine() {
  // Never destroyed, so that a Fileblock that outlives the program's exit handling (a static
  // object of the program when the engine ends the program) still finds the engine's lists.
  static Engine& e = *new Engine;
  return e;
}

CodePosition PositionOf(const void* returnAddress) {
  const auto base = reinterpret_cast<std::uintptr_t>(&EngineInit);
  const auto a = reinterpret_cast<std::uintptr_t>(returnAddress) - base;
  return {static_cast<std::uint16_t>(a >> 16), static_cast<std::uint16_t>(a)};
}

void AtProgramExit() {
  StopFileLayer();
  WriteDump();
}

std::string UpperDisplayName(std::string_view s) {
  std::string out(s.substr(0, kMaxDisplayName));
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') c = static_cast<char>(b - 32);
    if (b == 0x84) c = static_cast<char>(0x8E);
    if (b == 0x94) c = static_cast<char>(0x99);
    if (b == 0x81) c = static_cast<char>(0x9A);
  }
  return out;
}

bool IndexDefective(ErrorNumber n) {
  return n == err::kIndexUnusable || n == err::kPageSizeFormula || n == err::kKeyLengthFromPageSize ||
         n == err::kFreeChainCorrupted || n == oerr::kKeyDefinitionsDiffer;
}

ErrorNumber Last() { return ErrorState().ok ? ErrorNumber{0} : ErrorState().errorNumber; }

// True when the key position of `key` stands on the entry (text, ref) in a cached page, so that
// finding the entry again would give the same position.
bool PositionStandsOn(FileLayerBlock& fb, int key, std::string_view text, std::int32_t ref) {
  if (key < 1 || key > fb.numberOfKeys || static_cast<std::size_t>(key) >= fb.descriptors.size()) return false;
  const FileDescriptor& d = fb.Key(key);
  if (!d.positionValid || d.depth == 0 || d.depth > kMaxKeyPathDepth) return false;
  const KeyPathLevel& top = d.path[d.depth - 1];
  PageFrame* frame = ThePagebuffer().Cached(fb, key, top.page);
  if (frame == nullptr) return false;
  const PageView page = frame->Page();
  if (top.index < 1 || top.index > page.Count()) return false;
  return page.Ref(top.index) == ref && page.Text(top.index) == text;
}

// An operation without a Fileblock object (engine start and end).
class EngineOp {
 public:
  EngineOp(std::uint16_t number, const void* ret) {
    TheErrorList().Begin(number, PositionOf(ret), nullptr, {});
  }
  void Fail(ErrorNumber n) {
    ErrorEntry e;
    e.number = n;
    e.dosError = ErrorState().dosError;
    e.dosFunction = ErrorState().dosFunction;
    TheErrorList().Record(std::move(e));
  }
  int Finish() {
    EndOfOperation();
    return TheErrorList().Value();
  }
};

}  // namespace

// ---- one public operation ------------------------------------------------------------------

class Fileblock::Op {
 public:
  Op(Fileblock* fb, std::uint16_t number, const void* ret) : fb_(fb), number_(number) {
    Engine& e = TheEngine();
    if (e.inOperation) {
      // A callback called back into the engine: the running operation keeps its list.
      nested_ = true;
      Fail(oerr::kOperationNested);
      return;
    }
    e.inOperation = true;
    const bool valid = fb != nullptr && fb->IsValid();
    TheErrorList().Begin(number, PositionOf(ret), valid ? fb : nullptr, valid ? fb->DataName() : std::string());
    if (!e.started) {
      Fail(oerr::kEngineNotStarted);
      return;
    }
    if (!valid) Fail(oerr::kNotAFileblock);
  }
  ~Op() {
    if (!finished_) Release();
  }
  Op(const Op&) = delete;
  Op& operator=(const Op&) = delete;

  bool Refused() const { return TheErrorList().Value() != 0; }
  int Class() const { return number_ >> 12; }

  int Fail(ErrorNumber n, int key = 0, std::int32_t record = 0, std::uint16_t step = 0) {
    ErrorEntry e;
    e.number = n;
    e.keyNumber = static_cast<std::uint16_t>(key);
    e.recordNumber = record;
    e.operation = number_;
    e.routine = number_ & 0xFF;
    e.step = step;
    e.dosError = ErrorState().dosError;
    e.dosFunction = ErrorState().dosFunction;
    if (fb_ != nullptr && !nested_ && fb_->marker_ == kFileblockMarker) {
      e.fileblock = fb_;
      e.fileblockName = fb_->DataName();
    }
    TheErrorList().Record(std::move(e));
    return TheErrorList().Value();
  }

  // The implicit lock of the operation's class (read lock class 3, write lock class 4), for a
  // fileblock with Net whose station holds no lock yet.
  int TakeLock() {
    if (!fb_->setup_.net || fb_->flb_ == nullptr || fb_->HoldsLock()) return 0;
    const int cls = Class();
    if (cls != 3 && cls != 4) return 0;
    FileLayerBlock* flb = fb_->flb_;
    const ErrorNumber n = RunWithRetry(fb_->Policy(true), [&] {
      return cls == 4 ? TheNetLock().WriteLock(*flb) : TheNetLock().ReadLock(*flb);
    });
    if (n != 0) return Fail(n);
    tookLock_ = true;
    return 0;
  }

  int Finish() {
    Release();
    if (!nested_) EndOfOperation();
    return TheErrorList().Value();
  }

 private:
  void Release() {
    finished_ = true;
    if (tookLock_ && fb_->flb_ != nullptr && IsOpenFileLayerBlock(fb_->flb_)) {
      if (TheNetLock().Unlock(*fb_->flb_) != 0) Fail(err::kReleaseFileLock);
    }
    tookLock_ = false;
    if (!nested_) TheEngine().inOperation = false;
  }

  Fileblock* fb_;
  std::uint16_t number_;
  bool nested_ = false;
  bool tookLock_ = false;
  bool finished_ = false;
};

// ---- engine start and end ------------------------------------------------------------------

int EngineInit(std::uint8_t netMode, std::int32_t keepFree, std::uint16_t handles) {
  EngineOp op(0x26, __builtin_return_address(0));
  Engine& e = TheEngine();
  if (e.started) {
    op.Fail(oerr::kEngineStartedTwice);
    return op.Finish();
  }
  if (handles < 7) {
    op.Fail(oerr::kTooFewHandles);
    return op.Finish();
  }
  const std::uint16_t wanted = std::min<std::uint16_t>(handles, 255);
  {
    // Open the console device up to the number wanted and close them all again, so that the
    // limit the ring works with is one the process can really reach. A file system without the
    // device (a test double) has no handle limit to check.
    std::vector<std::unique_ptr<platform::File>> held;
    bool deviceMissing = false;
    for (std::uint16_t i = 0; i < wanted; ++i) {
      auto f = platform::Files().Open(kConsoleDevice, platform::OpenMode::kRead);
      if (!f.ok()) {
        deviceMissing = held.empty() && (f.error == platform::dos::kFileNotFound ||
                                         f.error == platform::dos::kPathNotFound);
        break;
      }
      held.push_back(std::move(f.value));
    }
    if (!deviceMissing && held.size() < wanted) {
      op.Fail(oerr::kNotEnoughHandles);
      return op.Finish();
    }
  }
  const ErrorNumber n = StartFileLayer(netMode, keepFree);
  if (n != 0) {
    op.Fail(n == err::kNetModeNotAvailable ? oerr::kNetModeNotAvailable : oerr::kFileLayerNotStarted);
    return op.Finish();
  }
  e.ring.clear();
  e.ring.reserve(wanted);
  e.handleLimit = wanted;
  e.started = true;
  if (!e.exitRegistered) {
    e.exitRegistered = std::atexit(AtProgramExit) == 0;
  }
  return op.Finish();
}

int EngineExit() {
  EngineOp op(0x60, __builtin_return_address(0));
  Engine& e = TheEngine();
  if (!e.started) {
    op.Fail(oerr::kEngineNotStarted);
    return op.Finish();
  }
  if (!e.objects.empty()) {
    op.Fail(oerr::kEngineEndWithOpen);
    return op.Finish();
  }
  e.ring.clear();
  StopFileLayer();
  e.started = false;
  return op.Finish();
}

bool EngineStarted() { return TheEngine().started; }
void SetEngineRetryQuestion(RetryQuestion question) { TheEngine().question = std::move(question); }
int ErrorValue() { return TheErrorList().Value(); }

// ---- construction --------------------------------------------------------------------------

Fileblock::Fileblock(FileblockSetup setup) : setup_(std::move(setup)) {
  Op op(nullptr, 0x27, __builtin_return_address(0));
  if (!TheEngine().started) {
    op.Finish();
    return;
  }
  TheErrorList().Clear();
  setup_.displayName = UpperDisplayName(setup_.displayName);
  if (setup_.dataName.size() > kMaxDataName) setup_.dataName.resize(kMaxDataName);
  if (setup_.noLockRead) setup_.readOnly = true;
  if (setup_.readOnly) setup_.saveModus = false;
  question_ = TheEngine().question;
  ErrorNumber incomplete = 0;
  if (setup_.dataName.empty()) incomplete = oerr::kDefinitionIncompleteFirst;                 // 7005h
  else if (setup_.recordLength <= kMinFileRecordLength) incomplete = 0x7008;                   // length
  else if (setup_.numberOfKeys > kMaxKeys) incomplete = 0x7009;                                // keys
  // A variable-length record needs its maximum length: the sections are read up to it.
  else if (setup_.varRec && setup_.recordBufferLength == 0) incomplete = oerr::kNoSectionLength;
  if (incomplete != 0) {
    defined_ = false;
    op.Fail(incomplete);
    op.Finish();
    return;
  }
  bufferLength_ = std::max<std::size_t>(setup_.recordLength, setup_.recordBufferLength);
  if (setup_.recordBuffer != nullptr) {
    buffer_ = setup_.recordBuffer;
    if (setup_.recordBufferLength != 0) bufferLength_ = setup_.recordBufferLength;
    if (bufferLength_ < setup_.recordLength) bufferLength_ = setup_.recordLength;
  } else {
    ownBuffer_.assign(bufferLength_, 0);
    buffer_ = ownBuffer_.data();
  }
  if (setup_.varRec) {
    sectionReserve_ = platform::HeapReservation(bufferLength_);
    if (!sectionReserve_.ok()) {
      defined_ = false;
      op.Fail(oerr::kNoSectionBufferMemory);
      op.Finish();
      return;
    }
  }
  readBuffer_.assign(setup_.varRec ? bufferLength_ : setup_.recordLength, 0);
  keys_.assign(setup_.numberOfKeys, KeyDefinition{});
  marker_ = kFileblockMarker;
  TheEngine().objects.push_back(this);
  op.Finish();
}

Fileblock::~Fileblock() {
  if (marker_ != kFileblockMarker) return;
  Op op(this, 0x1028, __builtin_return_address(0));
  if (!op.Refused()) {
    const int v = CloseFiles();
    if (v != 0) op.Fail(Last());
  }
  Engine& e = TheEngine();
  e.objects.erase(std::remove(e.objects.begin(), e.objects.end(), this), e.objects.end());
  e.ring.erase(std::remove(e.ring.begin(), e.ring.end(), this), e.ring.end());
  marker_ = 0;
  op.Finish();
}

bool Fileblock::IsValid() const {
  if (marker_ != kFileblockMarker) return false;
  const auto& objs = TheEngine().objects;
  return std::find(objs.begin(), objs.end(), this) != objs.end();
}

Fileblock* Fileblock::First() {
  const auto& objs = TheEngine().objects;
  return objs.empty() ? nullptr : objs.front();
}

Fileblock* Fileblock::Next() const {
  const auto& objs = TheEngine().objects;
  auto it = std::find(objs.begin(), objs.end(), this);
  if (it == objs.end() || ++it == objs.end()) return nullptr;
  return *it;
}

// ---- definitions ---------------------------------------------------------------------------

int Fileblock::DefineKey(int key, int length, bool duplicates) {
  Op op(this, 0x1029, __builtin_return_address(0));
  if (op.Refused()) return op.Finish();
  if (key < 1 || key > static_cast<int>(keys_.size())) {
    op.Fail(oerr::kKeyNumberTooHigh, key);
  } else if (length == 0) {
    op.Fail(oerr::kKeyLengthZero, key);
  } else if (length > kMaxKeyLength || length < 0) {
    op.Fail(oerr::kKeyLengthAbove30, key);
  } else {
    KeyDefinition& d = keys_[static_cast<std::size_t>(key - 1)];
    d = KeyDefinition{};
    d.defined = true;
    d.length = static_cast<std::uint8_t>(length);
    d.duplicates = duplicates;
  }
  return op.Finish();
}

int Fileblock::SetAutoNumber(int key, std::size_t fieldOffset) {
  Op op(this, 0x102a, __builtin_return_address(0));
  if (op.Refused()) return op.Finish();
  if (key < 1 || key > static_cast<int>(keys_.size()) || !keys_[static_cast<std::size_t>(key - 1)].defined) {
    op.Fail(oerr::kAutoNumberUndefinedKey, key);
  } else if (fieldOffset + 4 > bufferLength_) {
    op.Fail(oerr::kAutoNumberFieldOutside, key);
  } else {
    KeyDefinition& d = keys_[static_cast<std::size_t>(key - 1)];
    d.autoNumberOffset = static_cast<std::int64_t>(fieldOffset);
    d.autoNumberStart = 1;
    d.autoNumberStep = 1;
  }
  return op.Finish();
}

int Fileblock::ClearRecord() {
  Op op(this, 0x1034, __builtin_return_address(0));
  if (op.Refused()) return op.Finish();
  if (buffer_ == nullptr) {
    op.Fail(oerr::kRecordBufferMissing);
  } else {
    std::memset(buffer_, 0, bufferLength_);
  }
  return op.Finish();
}

int Fileblock::ClearTail() {
  Op op(this, 0x1035, __builtin_return_address(0));
  if (op.Refused()) return op.Finish();
  if (buffer_ == nullptr) {
    op.Fail(oerr::kRecordBufferMissing);
  } else if (setup_.varRec) {
    const std::size_t first = FirstSectionCapacity(setup_.recordLength);
    if (bufferLength_ > first) std::memset(buffer_ + first, 0, bufferLength_ - first);
  }
  return op.Finish();
}

int Fileblock::BuildKey(int key, std::string& text) {
  Op op(this, 0x103f, __builtin_return_address(0));
  if (op.Refused()) return op.Finish();
  if (key < 1 || key > static_cast<int>(keys_.size())) {
    op.Fail(oerr::kKeyNumberTooHigh, key);
  } else {
    text = KeyText(key);
  }
  return op.Finish();
}

int Fileblock::SetRetryQuestion(RetryQuestion question, std::uint16_t limit) {
  Op op(this, 0x1049, __builtin_return_address(0));
  if (op.Refused()) return op.Finish();
  question_ = std::move(question);
  setup_.retryLimit = limit;
  return op.Finish();
}

int Fileblock::SetProgressCallback(ProgressCallback callback) {
  Op op(this, 0x1066, __builtin_return_address(0));
  if (op.Refused()) return op.Finish();
  progress_ = std::move(callback);
  return op.Finish();
}

// ---- helpers -------------------------------------------------------------------------------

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
  if (setup_.varRec) return AddVarRec(flb_, buffer_, StoredLength(), slot);
  return AddRec(flb_, buffer_, slot);
}

ErrorNumber Fileblock::RemoveRecord(std::int32_t slot) {
  return setup_.varRec ? DeleteVarRec(flb_, slot) : DeleteRec(flb_, slot);
}

ErrorNumber Fileblock::LoadRecord(std::int32_t slot) {
  if (!setup_.varRec) return GetRecTolerant(flb_, slot, readBuffer_.data());
  std::size_t length = 0;
  return GetVarRec(flb_, slot, readBuffer_, length);
}

RetryPolicy Fileblock::Policy(bool lockCall) const {
  RetryPolicy p;
  p.limit = setup_.retryLimit;
  p.lockCall = lockCall;
  p.displayName = setup_.displayName;
  p.question = &question_;
  p.anyLockHeld = [] {
    for (Fileblock* f = Fileblock::First(); f != nullptr; f = f->Next())
      if (f->HoldsLock()) return true;
    return false;
  };
  return p;
}

int Fileblock::FilesNeeded() const {
  int n = 1;
  if (setup_.numberOfKeys > 0) ++n;
  const bool dialogOpen = setup_.net ? !setup_.noLockRead : (setup_.saveModus && !setup_.readOnly);
  if (dialogOpen) ++n;
  return n;
}

bool Fileblock::HoldsLock() const {
  return flb_ != nullptr && IsOpenFileLayerBlock(flb_) && TheNetLock().HoldsLock(*flb_);
}

int Fileblock::CloseFiles() {
  if (flb_ == nullptr) return 0;
  FileLayerBlock* flb = flb_;
  flb_ = nullptr;
  if (!IsOpenFileLayerBlock(flb)) return 0;  // the file layer already closed it (engine end)
  return CloseFileBlock(flb) == 0 ? 0 : ErrorClass(ErrorState().errorNumber);
}

int Fileblock::EnsureOpen(Op& op) {
  Engine& e = TheEngine();
  if (flb_ != nullptr && !IsOpenFileLayerBlock(flb_)) flb_ = nullptr;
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
      if (victim->CloseFiles() != 0) return op.Fail(Last());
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
  if (f.descriptors[0].recordLength != setup_.recordLength) {
    CloseFiles();
    return op.Fail(oerr::kRecordLengthDiffers);
  }
  bool same = f.numberOfKeys == static_cast<int>(keys_.size());
  for (std::size_t k = 0; same && k < keys_.size(); ++k) {
    const FileDescriptor& d = f.descriptors[k + 1];
    same = d.keyLength == keys_[k].length && d.duplicatesAllowed == keys_[k].duplicates;
  }
  if (!same) {
    CloseFiles();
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
  for (int round = 0;; ++round) {
    FileLayerBlock* opened = nullptr;
    ErrorNumber n = RunWithRetry(Policy(true), [&] {
      opened = OpenFileBlock(setup_.dataName, flags);
      return opened != nullptr ? ErrorNumber{0} : Last();
    });
    if (n == 0) {
      flb_ = opened;
      const int check = CheckDefinitions(op);
      if (check == 0) return 0;
      if (check > 0) return check;
      n = oerr::kKeyDefinitionsDiffer;
    }
    if (round >= kMaxOpenRounds) return op.Fail(n);
    if (IndexDefective(n)) {
      if (setup_.readOnly) return op.Fail(oerr::kIndexDefectiveReadOnly);
      if (!question_ || !question_(setup_.displayName, question::kIndexDefective)) return op.Fail(n);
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
      if (MakeFileBlock(setup_.dataName, setup_.recordLength, static_cast<int>(keys_.size()), table) != 0)
        return op.Fail(Last());
      continue;
    }
    return op.Fail(n);
  }
}

int Fileblock::RebuildNow(Op& op) {
  // Every fileblock's DOS files are closed first; they are opened again at their next use.
  for (Fileblock* f = First(); f != nullptr; f = f->Next())
    if (f->CloseFiles() != 0) return op.Fail(Last());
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
  if (progress) {
    req.progress = [&](std::uint16_t key, std::int32_t oldRef, std::int32_t newRef,
                       std::span<const std::uint8_t> record) {
      progress(name, 1, key, oldRef, newRef, record.data(), static_cast<std::uint16_t>(record.size()));
      return true;
    };
  }
  const ErrorNumber n = RunWithRetry(Policy(false), [&] { return RebuildFileBlock(req); });
  if (progress) progress(name, 2, 0, 0, 0, nullptr, 0);
  current_ = lastRead_ = -1;
  if (n != 0) return op.Fail(n);
  return 0;
}

int Fileblock::ReadInto(Op& op, std::int32_t n) {
  if (n <= 0) return op.Fail(oerr::kRecordNumberNotPositive, 0, n);
  std::vector<std::uint8_t>& tmp = readBuffer_;
  ErrorNumber e = RunWithRetry(Policy(false), [&] { return LoadRecord(n); });
  if (e == err::kRecordLockedReadFrom4) {
    PutLe32(tmp.data(), 0);
    e = 0;
  }
  if (e != 0) return op.Fail(e, 0, n);
  if (GetLe32(tmp.data()) != 0) return op.Fail(oerr::kRecordDeleted, 0, n);
  std::memcpy(buffer_, tmp.data(), tmp.size());
  current_ = lastRead_ = n;
  return 0;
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
    const EngineErrorState failure = ErrorState();
    for (int j = 1; j < k; ++j) (void)DeleteKey(*flb_, j, texts[static_cast<std::size_t>(j - 1)], slot);
    (void)RemoveRecord(slot);
    ErrorState() = failure;
    current_ = lastRead_ = -1;
    op.Fail(n, k, slot);
    return op.Finish();
  }
  for (int k = 1; k <= K; ++k) keys_[static_cast<std::size_t>(k - 1)].current = texts[static_cast<std::size_t>(k - 1)];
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
  const int K = static_cast<int>(keys_.size());
  std::vector<std::string> texts(static_cast<std::size_t>(K));
  for (int k = 1; k <= K; ++k) {
    texts[static_cast<std::size_t>(k - 1)] = KeyText(k);
    const std::string& text = texts[static_cast<std::size_t>(k - 1)];
    const ErrorNumber n = RunWithRetry(Policy(false), [&] { return DeleteKey(*flb_, k, text, deleted); });
    if (n == err::kDeleteKeyNotFound) {
      NoteDeleteKeyMissing();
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
    if (mode == 2) WalkSlots(op, 1, +1);
    if (mode == 1) WalkSlots(op, flb_->descriptors[0].numberAllocated, -1);
    if (mode == 3) WalkSlots(op, deleted + 1, +1);
    if (mode == 4) WalkSlots(op, deleted - 1, -1);
    return op.Finish();
  }
  const int key = currentKey_;
  std::string text = texts[static_cast<std::size_t>(key - 1)];
  std::int32_t ref = deleted;
  if (mode == 1 || mode == 2) {
    (void)ClearKey(*flb_, key);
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
  ReadInto(op, ref);
  return op.Finish();
}

int Fileblock::WalkSlots(Op& op, std::int32_t from, int direction) {
  const std::int32_t last = flb_->descriptors[0].numberAllocated;
  for (std::int32_t s = from; s >= 1 && s <= last; s += direction) {
    std::int32_t status = 0;
    const ErrorNumber n = RunWithRetry(Policy(false), [&] { return ReadStatus(flb_, s, status); });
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
  ReadInto(op, recordNumber);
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
  if (ReadInto(op, ref) == 0) keys_[static_cast<std::size_t>(key - 1)].current = found;
  return op.Finish();
}

int Fileblock::Walk(Op& op, int key, bool forward, bool fromStart) {
  std::string text;
  std::int32_t ref = 0;
  if (fromStart) {
    (void)ClearKey(*flb_, key);
  } else {
    // Position at the current record's entry (or where it would be), then step. A walk that
    // stands on that entry already steps from there without a second descent.
    text = KeyText(key);
    if (flb_->netRecord != nullptr || !PositionStandsOn(*flb_, key, text, current_)) {
      std::int32_t found = current_;
      (void)FindKey(*flb_, key, text, found);
    }
    ref = current_;
  }
  const ErrorNumber n = RunWithRetry(Policy(false), [&] {
    return forward ? isam::NextKey(*flb_, key, ref, text) : isam::PrevKey(*flb_, key, ref, text);
  });
  if (n != 0) return op.Fail(n, key);
  currentKey_ = key;
  const int v = ReadInto(op, ref);
  if (v == 0) keys_[static_cast<std::size_t>(key - 1)].current = text;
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
  Walk(op, key, true, current_ <= 0 || current_ != lastRead_);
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
  Walk(op, key, false, current_ <= 0 || current_ != lastRead_);
  return op.Finish();
}

// ---- counts and key walks ------------------------------------------------------------------

#define TERMELLO_COUNT_OP(NAME, NUMBER, CALL)                                              \
  std::int32_t Fileblock::NAME() {                                                         \
    Op op(this, NUMBER, __builtin_return_address(0));                                      \
    std::int32_t c = -1;                                                                   \
    if (!op.Refused() && EnsureOpen(op) == 0 && op.TakeLock() == 0) {                      \
      const ErrorNumber n = RunWithRetry(Policy(false), [&] { return CALL(flb_, c); });    \
      if (n != 0) {                                                                        \
        op.Fail(n);                                                                        \
        c = -1;                                                                            \
      }                                                                                    \
    }                                                                                      \
    return op.Finish() == 0 ? c : -1;                                                      \
  }

TERMELLO_COUNT_OP(FileLen, 0x3054, isam::FileLen)
TERMELLO_COUNT_OP(UsedRecs, 0x3036, isam::UsedRecs)
TERMELLO_COUNT_OP(FreeRecs, 0x3037, isam::FreeRecs)
#undef TERMELLO_COUNT_OP

std::int32_t Fileblock::UsedKeys(int key) {
  Op op(this, 0x307b, __builtin_return_address(0));
  std::int32_t c = -1;
  if (!op.Refused()) {
    if (key < 1 || key > static_cast<int>(keys_.size())) {
      op.Fail(oerr::kKeyNumberTooHigh, key);
    } else if (EnsureOpen(op) == 0 && op.TakeLock() == 0) {
      const ErrorNumber n = RunWithRetry(Policy(false), [&] { return isam::UsedKeys(*flb_, key, c); });
      if (n != 0) {
        op.Fail(n, key);
        c = -1;
      }
    }
  }
  return op.Finish() == 0 ? c : -1;
}

int Fileblock::NextKey(int key, std::int32_t& ref, std::string& text) {
  Op op(this, 0x301e, __builtin_return_address(0));
  if (!op.Refused()) {
    if (key < 1 || key > static_cast<int>(keys_.size())) {
      op.Fail(oerr::kKeyNumberTooHigh, key);
    } else if (EnsureOpen(op) == 0 && op.TakeLock() == 0) {
      const ErrorNumber n = RunWithRetry(Policy(false), [&] { return isam::NextKey(*flb_, key, ref, text); });
      if (n != 0) op.Fail(n, key);
    }
  }
  return op.Finish();
}

int Fileblock::PrevKey(int key, std::int32_t& ref, std::string& text) {
  Op op(this, 0x301f, __builtin_return_address(0));
  if (!op.Refused()) {
    if (key < 1 || key > static_cast<int>(keys_.size())) {
      op.Fail(oerr::kKeyNumberTooHigh, key);
    } else if (EnsureOpen(op) == 0 && op.TakeLock() == 0) {
      const ErrorNumber n = RunWithRetry(Policy(false), [&] { return isam::PrevKey(*flb_, key, ref, text); });
      if (n != 0) op.Fail(n, key);
    }
  }
  return op.Finish();
}

int Fileblock::SearchKey(int key, std::string& text, std::int32_t& ref, int direction) {
  Op op(this, 0x3022, __builtin_return_address(0));
  if (!op.Refused()) {
    if (key < 1 || key > static_cast<int>(keys_.size())) {
      op.Fail(oerr::kKeyNumberTooHigh, key);
    } else if (EnsureOpen(op) == 0 && op.TakeLock() == 0) {
      const ErrorNumber n = RunWithRetry(Policy(false), [&] {
        return SearchKeyWithDirection(*flb_, key, text, ref, direction);
      });
      if (n != 0) op.Fail(n, key);
    }
  }
  return op.Finish();
}

// ---- locks and rebuild ---------------------------------------------------------------------

int Fileblock::LockFileBlock() {
  Op op(this, 0x2003, __builtin_return_address(0));
  if (!op.Refused() && EnsureOpen(op) == 0 && setup_.net) {
    const ErrorNumber n = RunWithRetry(Policy(true), [&] { return TheNetLock().WriteLock(*flb_); });
    if (n != 0) op.Fail(n);
  }
  return op.Finish();
}

int Fileblock::LockRec(std::int32_t recordNumber) {
  Op op(this, 0x2006, __builtin_return_address(0));
  if (op.Refused()) return op.Finish();
  if (recordNumber <= 0) {
    op.Fail(oerr::kRecordNumberNotPositive, 0, recordNumber);
    return op.Finish();
  }
  if (EnsureOpen(op) == 0 && setup_.net) {
    const ErrorNumber n = RunWithRetry(Policy(true), [&] { return isam::LockRec(flb_, recordNumber); });
    if (n == err::kNoRecordLockMemory) op.Fail(oerr::kNoRecordLockMemory, 0, recordNumber);
    else if (n != 0) op.Fail(n, 0, recordNumber);
  }
  return op.Finish();
}

int Fileblock::UnlockRec(std::int32_t recordNumber) {
  Op op(this, 0x2007, __builtin_return_address(0));
  if (op.Refused()) return op.Finish();
  if (recordNumber <= 0) {
    op.Fail(oerr::kRecordNumberNotPositive, 0, recordNumber);
    return op.Finish();
  }
  if (EnsureOpen(op) == 0 && setup_.net) {
    const ErrorNumber n = isam::UnlockRec(flb_, recordNumber);
    if (n != 0) op.Fail(n, 0, recordNumber);
  }
  return op.Finish();
}

bool Fileblock::WriteLockHeld() const { return FilesOpen() && isam::WriteLockHeld(flb_); }
bool Fileblock::ReadLockHeld() const { return FilesOpen() && isam::ReadLockHeld(flb_); }
bool Fileblock::RecordLocked(std::int32_t recordNumber) const {
  return FilesOpen() && RecordLockedByStation(flb_, recordNumber);
}
bool Fileblock::AnyRecordLocked() const { return FilesOpen() && AnyRecordLockHeld(flb_); }
bool Fileblock::Shared() const { return FilesOpen() && FileblockShared(flb_); }

int Fileblock::ReadLockFileBlock() {
  Op op(this, 0x2004, __builtin_return_address(0));
  if (!op.Refused() && EnsureOpen(op) == 0 && setup_.net) {
    const ErrorNumber n = RunWithRetry(Policy(true), [&] { return TheNetLock().ReadLock(*flb_); });
    if (n != 0) op.Fail(n);
  }
  return op.Finish();
}

int Fileblock::UnlockFileBlock() {
  Op op(this, 0x2005, __builtin_return_address(0));
  if (!op.Refused() && EnsureOpen(op) == 0 && setup_.net) {
    const ErrorNumber n = TheNetLock().Unlock(*flb_);
    if (n != 0) op.Fail(n);
  }
  return op.Finish();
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
  RebuildNow(op);
  return op.Finish();
}

}  // namespace termello::isam
