// The record lock held while this station edits or deletes a record (see record_reservation.hpp).
#include "records/record_reservation.hpp"

#include "records/record_command_hints.hpp"

namespace termello::records::detail {

std::optional<std::string> RecordReservation::Take(isam::Fileblock& fb, std::int32_t slot) {
  Release();
  // Held already by this station (by whoever holds it, that one gives it up).
  if (fb.RecordLocked(slot)) return std::nullopt;
  // One attempt: a station that is editing the record keeps it for minutes, so waiting for it,
  // or asking whether to try again, helps nobody.
  if (fb.TryLockRec(slot) != 0) return EngineReason(fb.engine());
  fb_ = &fb;
  slot_ = slot;
  return std::nullopt;
}

void RecordReservation::Release() {
  if (fb_ == nullptr) return;
  // Files closed meanwhile (replaced on the disk, or closed for a rebuild) took the lock with
  // them. Releasing a held lock fails only with an error class that ends the program.
  if (fb_->RecordLocked(slot_)) (void)fb_->UnlockRec(slot_);
  fb_ = nullptr;
  slot_ = 0;
}

}  // namespace termello::records::detail
