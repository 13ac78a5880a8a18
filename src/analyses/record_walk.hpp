// RecordWalk: the analyses' walk over every record of the open appointment database in
// record-number order: each record in use is read into the fileblock's record buffer, a free slot
// is skipped, any other read failure ends the walk. The action sees each record there and may end
// the walk by answering false; it must not call the engine (the walk reads the data file in large
// pieces under one read lock: a database of 9 999 records in a few reads, not 9 999).
#pragma once

#include "isam/fileblock.hpp"
#include "platform/function_ref.hpp"

namespace termello::analyses {

enum class WalkEnd { kAll, kStopped, kReadFailed };

// How the walk ended: every record seen, stopped by the action, or a read that failed.
[[nodiscard]] WalkEnd RecordWalk(isam::Fileblock& fb, platform::FunctionRef<bool(isam::Fileblock&)> action);

}  // namespace termello::analyses
