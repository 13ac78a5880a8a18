// The file layer's error state: where every public file-layer operation leaves its result for
// the object layer's error list and the dump. Steps return their number by value; the state is
// what outlives the step: the first failure of the operation and its DOS call, and the flags
// that change how a number is recorded. Each operation clears it first (ok = 1, everything else 0, the two critical flags
// too); a failure records the engine's error number and, for a failing DOS call, the first DOS
// error code and the DOS function of that call. Only the first DOS error of an operation is kept,
// so the dump shows the call that started the trouble, not a follow-up.
//
// DOS codes become engine numbers in one place (FromDos): 2 -> 9903, 3 -> 9900, 4 -> 9901,
// 6 -> 9904, 12 -> 9908 (on open), drive not ready / write protect -> 10110, anything else
// 10140; a short read is 10070 and a short write 10075.
//
// The object layer saves and restores the state around its internal queries (SavedErrorState).
#pragma once

#include <cstdint>

#include "isam/error_numbers.hpp"
#include "platform/dos_error.hpp"

namespace termello::isam {

// The DOS functions (AH values, shifted into AX) recorded with a DOS error.
namespace dosfn {
inline constexpr std::uint16_t kCreate = 0x3C00;
inline constexpr std::uint16_t kOpen = 0x3D00;
inline constexpr std::uint16_t kClose = 0x3E00;
inline constexpr std::uint16_t kRead = 0x3F00;
inline constexpr std::uint16_t kWrite = 0x4000;
inline constexpr std::uint16_t kDelete = 0x4100;
inline constexpr std::uint16_t kSeek = 0x4200;
inline constexpr std::uint16_t kLock = 0x5C00;
inline constexpr std::uint16_t kUnlock = 0x5C01;
inline constexpr std::uint16_t kCommit = 0x6800;
inline constexpr std::uint16_t kRename = 0x5600;
}  // namespace dosfn

struct EngineErrorState {
  bool ok = true;
  ErrorNumber errorNumber = 0;
  std::uint16_t dosError = 0;     // first DOS error code of the failing operation
  std::uint16_t dosFunction = 0;  // AX of that call
  // Set by the critical-error handling (or I/O result 152): the next Check reports 10110.
  bool criticalError = false;
  // A second flag: the next Check reports 10140.
  bool otherError = false;
  // Set by the lock step of an operation on a fileblock with a `NetRecord` or a read-only one:
  // a DOS error that would be 10140 is recorded as 10397 (class 2, so the object layer retries).
  bool netFileblock = false;

  // Start of a public file-layer operation.
  void Clear() { *this = EngineErrorState{}; }

  // Records a failure with `number` (10140 becomes 10397 while `netFileblock` is set). The first
  // failure of an operation wins: a later call does not overwrite an error already recorded.
  // Returns the number recorded, for "return Fail(n)".
  ErrorNumber Fail(ErrorNumber number);
  // Records `number` in place of whatever was recorded (the journal's 10001..10004 after an
  // undone change, 10397 for a DOS error on a shared fileblock).
  ErrorNumber Replace(ErrorNumber number);
  // Records a failing DOS call: its code and function (first one kept) and the engine number
  // FromDos gives. Returns that number.
  ErrorNumber FailDos(platform::DosError dosCode, std::uint16_t function, bool onOpen = false);
  // The critical-error flags turned into numbers: 10110 / 10140, else 0.
  [[nodiscard]] ErrorNumber Check();
};

// The engine number of a DOS error code.
[[nodiscard]] ErrorNumber FromDos(platform::DosError dosCode, bool onOpen = false);

// True for the numbers that say a file contradicts itself (not an error of the call or of the
// system): 10010 a page or header that is not what it must be, 10070 a file that ends before a
// part its header counts, 10120 / 10121 a page size that fits no key, 10170 a free chain that
// leads astray. Only a rebuild from the data file mends them, so they lead to its question.
constexpr bool ShowsDamage(ErrorNumber n) {
  return n == err::kIndexUnusable || n == err::kShortRead || n == err::kPageSizeFormula ||
         n == err::kKeyLengthFromPageSize || n == err::kFreeChainCorrupted;
}

// Keeps the state of the enclosing operation while an internal query runs.
class SavedErrorState {
 public:
  explicit SavedErrorState(EngineErrorState& state) : state_(state), saved_(state) {}
  ~SavedErrorState() { state_ = saved_; }
  SavedErrorState(const SavedErrorState&) = delete;
  SavedErrorState& operator=(const SavedErrorState&) = delete;

 private:
  EngineErrorState& state_;
  EngineErrorState saved_;
};

}  // namespace termello::isam
