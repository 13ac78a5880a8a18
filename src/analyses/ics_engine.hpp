// How termello-ics runs the engine, for the export and the import alike: the same start as the
// planner's (network mode, memory kept for the program, handles, retries per fileblock) and the
// same reading of what failed.
#pragma once

#include <cstdint>

#include "isam/engine.hpp"
#include "isam/error_numbers.hpp"
#include "isam/object_errors.hpp"

namespace termello::analyses::ics_engine {

inline constexpr std::uint8_t kNovell = 1;
inline constexpr std::uint8_t kNoNet = 0;
inline constexpr std::int32_t kKeepForProgram = 500000;
inline constexpr std::uint16_t kDosHandles = 13;
inline constexpr std::uint16_t kRetryLimit = 32;  // as the planner gives every fileblock

// The number of the engine's worst error of the last operation, as the engine keeps it.
inline isam::ErrorNumber LastRawNumber(const isam::Engine& engine) {
  const isam::ErrorEntry* e = engine.ErrorList().Highest();
  return e != nullptr ? e->number : isam::ErrorNumber{0};
}

// A lock held by another station (or one the engine could not take).
inline bool IsLockNumber(isam::ErrorNumber n) {
  namespace err = isam::err;
  return n == err::kWriteLockNotObtained || n == err::kReadLockNotObtained || n == err::kRecordLockNotObtained ||
         n == err::kDialogFileInUse || n == err::kNoFreeStation || n == err::kImplicitReadLock;
}

}  // namespace termello::analyses::ics_engine
