// RecordWalk: the analyses' walk over every record of the open appointment database in
// record-number order. For n = 1 .. FileLen - 1 the record buffer is cleared and record n read;
// a free slot (the engine reports the record as deleted) is skipped, any other read failure ends
// the walk. The action sees each record read in the fileblock's record buffer and may end the
// walk by answering false.
#pragma once

#include "isam/fileblock.hpp"
#include "platform/function_ref.hpp"

namespace termello::analyses {

enum class WalkEnd { kAll, kStopped, kReadFailed };

// How the walk ended: every record seen, stopped by the action, or a read that failed.
[[nodiscard]] WalkEnd RecordWalk(isam::Fileblock& fb, platform::FunctionRef<bool(isam::Fileblock&)> action);

}  // namespace termello::analyses
