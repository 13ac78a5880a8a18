// The object layer: Fileblock construction and end, the list of fileblocks, the key and record
// definitions and the settings (see fileblock.hpp). The engine start and end are in
// engine_start.cpp, the frame of one operation in fileblock_operation.cpp; the operations are grouped
// in fileblock_open.cpp (files and virtual file handles), fileblock_records.cpp (record
// operations), fileblock_keys.cpp (counts and key walks) and fileblock_locks.cpp (locks).
#include "isam/fileblock.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "isam/data_file_format.hpp"
#include "isam/fileblock_operation.hpp"

namespace termello::isam {

using detail::kFileblockMarker;

namespace {

constexpr std::size_t kMaxDisplayName = 40;

// Cuts the name to 40 bytes, then changes each byte on its own. The tests read `b`, the byte as it
// was, so a byte already mapped is not mapped again; values above 127 other than the three listed
// stay as they are.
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

}  // namespace

// ---- construction --------------------------------------------------------------------------

Fileblock::Fileblock(Engine& engine, FileblockSetup setup) : engine_(engine), setup_(std::move(setup)) {
  Op op(engine_, nullptr, 0x27, __builtin_return_address(0));
  if (!engine_.Objects().started) {
    op.Finish();
    return;
  }
  engine_.ErrorList().Clear();
  setup_.displayName = UpperDisplayName(setup_.displayName);
  // The order of these two lines matters: `noLockRead` first forces `readOnly`, which then
  // switches `saveModus` off. A set-up with `noLockRead` and `saveModus` both true ends read-only
  // without SaveModus.
  if (setup_.noLockRead) setup_.readOnly = true;
  if (setup_.readOnly) setup_.saveModus = false;
  question_ = engine_.Objects().question;
  // The checks run as one chain, so only the first failing one is reported.
  ErrorNumber incomplete = 0;
  if (setup_.dataName.empty()) incomplete = oerr::kDefinitionIncompleteFirst;                 // 7005h
  else if (setup_.recordLength <= kMinFileRecordLength) incomplete = 0x7008;                   // length
  else if (setup_.numberOfKeys > kMaxKeys) incomplete = 0x7009;                                // keys
  // A variable-length record needs its maximum length: the sections are read up to it.
  else if (setup_.varRec && setup_.recordBufferLength == 0) incomplete = oerr::kNoSectionLength;
  // Leaving here keeps `marker_` at 0 and the object out of the engine's list, so IsValid answers
  // false and the destructor has nothing to undo.
  if (incomplete != 0) {
    defined_ = false;
    op.Fail(incomplete);
    op.Finish();
    return;
  }
  // A record length of 100 with a buffer length of 500 gives 500; with a buffer length of 0 it
  // gives 100.
  bufferLength_ = std::max<std::size_t>(setup_.recordLength, setup_.recordBufferLength);
  if (setup_.recordBuffer != nullptr) {
    buffer_ = setup_.recordBuffer;
    if (setup_.recordBufferLength != 0) bufferLength_ = setup_.recordBufferLength;
    if (bufferLength_ < setup_.recordLength) bufferLength_ = setup_.recordLength;
  } else {
    // `buffer_` points into this vector, so resizing `ownBuffer_` later would leave it dangling.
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
  // With VarRec a read can bring in more than the slot length, so the read buffer is as long as
  // the whole record buffer.
  readBuffer_.assign(setup_.varRec ? bufferLength_ : setup_.recordLength, 0);
  keys_.assign(setup_.numberOfKeys, KeyDefinition{});
  // Set only after all checks and allocations have succeeded: the marker and the list entry
  // together make the object valid, and the destructor relies on the marker to know that there is
  // something to take down.
  marker_ = kFileblockMarker;
  engine_.Objects().objects.push_back(this);
  op.Finish();
}

// The files are closed while the object is still registered and marked. A failed close is recorded
// but does not stop the teardown, because the lists hold plain pointers and must not keep one to a
// dead object.
Fileblock::~Fileblock() {
  if (marker_ != kFileblockMarker) return;
  Op op(this, 0x1028, __builtin_return_address(0));
  if (!op.Refused()) {
    if (const ErrorNumber closed = CloseFiles(); closed != 0) op.Fail(closed);
  }
  detail::ObjectState& e = engine_.Objects();
  e.objects.erase(std::remove(e.objects.begin(), e.objects.end(), this), e.objects.end());
  e.ring.erase(std::remove(e.ring.begin(), e.ring.end(), this), e.ring.end());
  marker_ = 0;
  op.Finish();
}

// Needs both the marker and an entry in the engine's list, which is searched by address.
bool Fileblock::IsValid() const {
  if (marker_ != kFileblockMarker) return false;
  const auto& objs = engine_.Objects().objects;
  return std::find(objs.begin(), objs.end(), this) != objs.end();
}

Fileblock* Fileblock::First(const Engine& engine) {
  const auto& objs = engine.Objects().objects;
  return objs.empty() ? nullptr : objs.front();
}

// Finds its own place again by a linear search, so the walk follows construction order. Null means
// either the last object or one that is not in the list; the increment runs only when the object
// was found.
Fileblock* Fileblock::Next() const {
  const auto& objs = engine_.Objects().objects;
  auto it = std::find(objs.begin(), objs.end(), this);
  if (it == objs.end() || ++it == objs.end()) return nullptr;
  return *it;
}

// ---- definitions ---------------------------------------------------------------------------

int Fileblock::DefineKey(int key, int length, bool duplicates) {
  Op op(this, 0x1029, __builtin_return_address(0));
  if (op.Refused()) return op.Finish();
  // Keys are numbered from 1 while the vector starts at 0, so key 3 lives in `keys_[2]`.
  if (key < 1 || key > static_cast<int>(keys_.size())) {
    op.Fail(oerr::kKeyNumberTooHigh, key);
  } else if (length == 0) {
    op.Fail(oerr::kKeyLengthZero, key);
  } else if (length > kMaxKeyLength || length < 0) {
    op.Fail(oerr::kKeyLengthAbove30, key);
  } else {
    KeyDefinition& d = keys_[static_cast<std::size_t>(key - 1)];
    // Starts from a fresh definition, which also drops an automatic number and the current key
    // text. SetAutoNumber therefore has to come after DefineKey, and again after each
    // redefinition.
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
    // Clears the full buffer length, not just the slot length, so a VarRec tail goes too.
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
    // With fixed-length records this branch is skipped and the call succeeds without touching the
    // buffer.
    const std::size_t first = FirstSectionCapacity(setup_.recordLength);
    // The lengths are unsigned, so the comparison must come before the subtraction, which would
    // otherwise wrap to a huge count.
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
    // `text` is written only here; after a refusal or a bad key number the caller's string is
    // unchanged.
    text = KeyText(key);
  }
  return op.Finish();
}

int Fileblock::SetRetryQuestion(RetryQuestion question, std::uint16_t limit) {
  Op op(this, 0x1049, __builtin_return_address(0));
  if (op.Refused()) return op.Finish();
  // Replaces the question taken from the engine at construction, for this fileblock only.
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

// Builds the retry rule's inputs for one call. The limit and the display name are copied, but the
// question, clock, random source and `this` are held by address, so the policy must not outlive
// the fileblock or its engine.
RetryPolicy Fileblock::Policy(bool lockCall) const {
  RetryPolicy p;
  p.limit = setup_.retryLimit;
  p.lockCall = lockCall;
  p.displayName = setup_.displayName;
  p.question = &question_;
  // Evaluated when the retry rule asks, not when the policy is built, and it covers the engine's
  // whole list: a lock held by another fileblock counts as well.
  p.anyLockHeld = [this] {
    for (Fileblock* f = Fileblock::First(engine_); f != nullptr; f = f->Next())
      if (f->HoldsLock()) return true;
    return false;
  };
  p.clock = &engine_.Clock();
  p.random = &engine_.Random();
  return p;
}

}  // namespace termello::isam
