// The retry rule (see retry_rule.hpp).
#include "isam/retry_rule.hpp"

#include "platform/clock.hpp"
#include "platform/random.hpp"

namespace termello::isam {

// Numbers outside class 2 leave first, so the default covers only class-2 errors without a
// question of their own.
std::uint8_t RetryQuestionType(ErrorNumber number) {
  if (ErrorClass(number) != 2) return 0;
  switch (number) {
    case err::kDriveNotReady:
      return question::kDriveNotReady;
    case err::kPathNotFound:
      return question::kPathNotFound;
    case err::kRecordLockNotObtained:
      return question::kRecordLock;
    case err::kWriteLockNotObtained:
    case err::kReadLockNotObtained:
      return question::kFileblockLock;
    default:
      return question::kNoAccess;
  }
}

ErrorNumber RunWithRetry(const RetryPolicy& policy, platform::FunctionRef<ErrorNumber()> call) {
  const std::uint32_t limit = policy.limit;
  const bool counted = policy.limit != kNoRetryCount;
  // With limit 32 a lock call starts at 32 - 4 = 28, so its fourth failure reaches the limit.
  // Below 8 the division gives 0, and the first failure does.
  std::uint32_t counter = policy.lockCall ? limit - limit / 8 : 0;
  for (;;) {
    const ErrorNumber number = call();
    if (number == 0) return 0;
    if (counted) ++counter;
    const std::uint8_t type = RetryQuestionType(number);
    if (type == 0) return number;
    // Set even when the counter is not counted, so these two types reach the question under
    // kNoRetryCount too.
    if (type == question::kDriveNotReady || type == question::kPathNotFound) counter = limit;
    if (limit > 0) {
      const std::uint32_t span = counter <= limit / 2 ? 90 : 30;
      platform::Clock& clock = policy.clock != nullptr ? *policy.clock : platform::TheClock();
      platform::Random& random = policy.random != nullptr ? *policy.random : platform::TheRandom();
      clock.SleepMs(1 + random.Below(span));
    }
    // Never true with limit 0: every retryable failure then goes on to the question, without a
    // wait.
    if (counter < limit) continue;
    const bool lockHeld = policy.anyLockHeld && policy.anyLockHeld();
    const bool mayAsk = !lockHeld || type == question::kDriveNotReady || type == question::kPathNotFound;
    if (!mayAsk || policy.question == nullptr || !*policy.question) return number;
    if (!(*policy.question)(policy.displayName, type)) return number;
    // Restarts at 0 for lock calls too: after a yes they get the full 32 attempts, not 4.
    counter = 0;
  }
}

}  // namespace termello::isam
