// The retry rule of the object layer: what happens after a failed file-layer call.
//   1. The counter starts at 0 for ordinary calls and at limit - limit div 8 for lock calls and
//      opening (a lock gets limit div 8 automatic attempts before the question). A limit of
//      65535 means the counter never grows.
//   2. Success ends the rule. Otherwise the counter grows by one (limit != 65535).
//   3. Only class-2 errors are retried: 10110 asks type 7 and 9900 type 8, both at once (counter
//      := limit); 10335 is type 2, 10330 and 10332 type 3, other class-2 errors type 1.
//   4. With a limit above 0 a random wait: 1..90 ms while the counter is at most half the
//      limit, 1..30 ms after that.
//   5. Counter below the limit: the call is repeated.
//   6. Otherwise the `RetryQuestion` is asked, but only when no open fileblock of this program
//      holds a lock or the type is 7 or 8; yes resets the counter and repeats, no gives up.
// Question types 5 (index defective), 6 (file missing) and 9 (dialog file defective) belong to
// opening and are asked by the object layer itself; type 4 is never asked.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "isam/error_numbers.hpp"
#include "platform/clock.hpp"
#include "platform/function_ref.hpp"
#include "platform/random.hpp"

namespace termello::isam {

// The program's question: display name and question type; true = yes (repeat / go ahead).
using RetryQuestion = std::function<bool(std::string_view displayName, std::uint8_t type)>;

namespace question {
inline constexpr std::uint8_t kNoAccess = 1;
inline constexpr std::uint8_t kRecordLock = 2;
inline constexpr std::uint8_t kFileblockLock = 3;
inline constexpr std::uint8_t kIndexDefective = 5;
inline constexpr std::uint8_t kFileMissing = 6;
inline constexpr std::uint8_t kDriveNotReady = 7;
inline constexpr std::uint8_t kPathNotFound = 8;
// The dialog file's journal cannot be replayed (10180 at open): yes = set it aside and rebuild.
inline constexpr std::uint8_t kDialogDefective = 9;
}  // namespace question

inline constexpr std::uint16_t kNoRetryCount = 0xFFFF;

// Question type of a retryable number; 0 when the number is not retried.
std::uint8_t RetryQuestionType(ErrorNumber number);

struct RetryPolicy {
  std::uint16_t limit = 32;
  bool lockCall = false;  // lock calls and opening start the counter high
  std::string_view displayName;
  const RetryQuestion* question = nullptr;
  // True when some open fileblock of this program holds a lock (no question then, types 7/8
  // excepted).
  std::function<bool()> anyLockHeld;
  // The waits between attempts: the engine's clock and random source (the platform's when null).
  platform::Clock* clock = nullptr;
  platform::Random* random = nullptr;
};

// Runs `call` (returns the file-layer number, 0 = success) under the rule; returns the last
// number.
[[nodiscard]] ErrorNumber RunWithRetry(const RetryPolicy& policy, platform::FunctionRef<ErrorNumber()> call);

}  // namespace termello::isam
