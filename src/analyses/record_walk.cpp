// The record walk of the analyses (see record_walk.hpp).
#include "analyses/record_walk.hpp"


namespace termello::analyses {

WalkEnd RecordWalk(isam::Fileblock& fb, platform::FunctionRef<bool(isam::Fileblock&)> action) {
  bool stopped = false;
  const int v = fb.ReadRecordsInOrder([&](std::int32_t) {
    stopped = !action(fb);
    return !stopped;
  });
  if (v != 0) return WalkEnd::kReadFailed;
  return stopped ? WalkEnd::kStopped : WalkEnd::kAll;
}

}  // namespace termello::analyses
