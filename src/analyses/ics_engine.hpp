// How termello-ics runs the engine, for the export and the import alike: the same start as the
// planner's (network mode, memory kept for the program, handles, retries per fileblock) and the
// same reading of the database's layout and of what failed.
#pragma once

#include <cstdint>
#include <string_view>

#include "isam/dialog_file.hpp"
#include "isam/engine.hpp"
#include "isam/error_numbers.hpp"
#include "isam/file_names.hpp"
#include "isam/object_errors.hpp"
#include "records/termin_file.hpp"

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

// How the database's dialog file is laid out now: for stations, for one user, or not at all.
inline isam::DialogOnDisk ShapeOf(isam::Engine& engine, std::string_view engineName) {
  return isam::ProbeDialogFile(engine.Files(), isam::NamesOf(engineName).dialog,
                               static_cast<int>(records::kTerminKeys.size()));
}

}  // namespace termello::analyses::ics_engine
