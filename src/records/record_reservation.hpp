// The reservation of a record while this station edits or deletes it: its record lock, taken in
// one attempt when the entry screen (or the delete's question) opens and given up when it
// closes, whichever way. Another station that wants to edit or delete the record meanwhile is
// refused at once with "wird gerade an einer anderen Station bearbeitet", before its own entry
// screen opens, instead of finding at its save that the record is gone.
//
// Contract:
// - Take(fb, slot) gives nothing when the record is now reserved (or the database is not shared:
//   there is nobody to keep out), else the hint's reason (EngineReason()). A lock this station
//   already held before stays held when the reservation ends.
// - Release() and the destructor give the lock up; a second Release() does nothing, nor does
//   one after the files were closed (which ended the lock).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "isam/fileblock.hpp"

namespace termello::records::detail {

class RecordReservation {
 public:
  RecordReservation() = default;
  ~RecordReservation() { Release(); }
  RecordReservation(const RecordReservation&) = delete;
  RecordReservation& operator=(const RecordReservation&) = delete;

  [[nodiscard]] std::optional<std::string> Take(isam::Fileblock& fb, std::int32_t slot);
  void Release();
  bool Held() const { return fb_ != nullptr; }

 private:
  isam::Fileblock* fb_ = nullptr;  // set while this reservation owns the lock
  std::int32_t slot_ = 0;
};

}  // namespace termello::records::detail
