// DOS-like error codes: errno is turned into one of these once, at the platform boundary, so
// that callers report failures in the numbers the program's messages and the engine use.
#pragma once

#include <cstdint>
#include <utility>

namespace termello::platform {

using DosError = std::uint16_t;

namespace dos {
inline constexpr DosError kOk = 0;
inline constexpr DosError kInvalidFunction = 1;
inline constexpr DosError kFileNotFound = 2;
inline constexpr DosError kPathNotFound = 3;
inline constexpr DosError kTooManyOpenFiles = 4;
inline constexpr DosError kAccessDenied = 5;
inline constexpr DosError kInvalidHandle = 6;
inline constexpr DosError kInsufficientMemory = 8;
inline constexpr DosError kInvalidFormat = 11;  // EXEC of a file that is no program
inline constexpr DosError kInvalidAccessCode = 12;
inline constexpr DosError kInvalidDrive = 15;
inline constexpr DosError kNotSameDevice = 17;
inline constexpr DosError kNoMoreFiles = 18;
inline constexpr DosError kWriteProtect = 19;
inline constexpr DosError kDriveNotReady = 21;
inline constexpr DosError kWriteFault = 29;
inline constexpr DosError kReadFault = 30;
inline constexpr DosError kGeneralFailure = 31;
inline constexpr DosError kSharingViolation = 32;
inline constexpr DosError kLockViolation = 33;
inline constexpr DosError kFileExists = 80;
inline constexpr DosError kDiskFull = 112;
}  // namespace dos

// errno -> DOS code.
[[nodiscard]] DosError DosErrorFromErrno(int err);

// A value with the DOS code of its failure (0 = success).
template <class T>
struct [[nodiscard]] DosResult {
  T value{};
  DosError error = dos::kOk;
  bool ok() const { return error == dos::kOk; }
  static DosResult Fail(DosError e) {
    DosResult r;
    r.error = e;
    return r;
  }
  static DosResult Of(T v) {
    DosResult r;
    r.value = std::move(v);
    return r;
  }
};

}  // namespace termello::platform
