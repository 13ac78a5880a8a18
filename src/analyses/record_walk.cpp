// The record walk of the analyses (see record_walk.hpp).
#include "analyses/record_walk.hpp"

#include "isam/error_numbers.hpp"
#include "isam/object_errors.hpp"

namespace termello::analyses {

WalkEnd RecordWalk(isam::Fileblock& fb, platform::FunctionRef<bool(isam::Fileblock&)> action) {
  const std::int32_t length = fb.FileLen();  // -1 when the files cannot be read: nothing to walk
  for (std::int32_t n = 1; n < length; ++n) {
    if (fb.ClearRecord() != 0) return WalkEnd::kReadFailed;
    if (fb.ReadRecord(n) != 0) {
      const isam::ErrorEntry* e = isam::TheErrorList().Highest();
      if (e != nullptr && e->number == isam::oerr::kRecordDeleted) continue;
      return WalkEnd::kReadFailed;
    }
    if (!action(fb)) return WalkEnd::kStopped;
  }
  return length < 0 ? WalkEnd::kReadFailed : WalkEnd::kAll;
}

}  // namespace termello::analyses
