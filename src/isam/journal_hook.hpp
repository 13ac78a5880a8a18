// The places where the undo journal of `SaveModus` records before-images. Every change path of
// the file layer calls these hooks before it changes a page or a header, and marks the begin and
// end of each change operation, so that the journal can later write the before-images, commit
// the dialog file before the first journalled page is written (write-ahead) and, on failure,
// replay them. Until the journal exists they are no-ops.
//
// Contract: the hooks return 0 or a file-layer error number; a non-zero result stops the change
// before anything was written.
#pragma once

#include <cstdint>

namespace termello::isam {

struct FileLayerBlock;

namespace journal {

// A change operation (AddRec, DeleteRec, AddKey, DeleteKey) begins on fb.
inline std::uint16_t BeginChange(FileLayerBlock& /*fb*/) { return 0; }
// Before the first change of page `page` of key `key` in the current operation. New pages are
// not journalled.
inline std::uint16_t PageBeforeImage(FileLayerBlock& /*fb*/, int /*key*/, std::int32_t /*page*/) {
  return 0;
}
// Before the first change of header `part` (0 = data file, 1..K = key headers). `chainLink` is
// the free-chain link to restore when a slot or page was taken from the chain, -2 otherwise.
inline std::uint16_t HeaderBeforeImage(FileLayerBlock& /*fb*/, int /*part*/,
                                       std::int32_t /*chainLink*/ = -2) {
  return 0;
}
// Before dirty pages of fb are written: the journal is committed first (write-ahead rule).
inline std::uint16_t BeforePageWrite(FileLayerBlock& /*fb*/) { return 0; }
// The change operation ended; on failure the journal is replayed and the change undone.
// Returns the number to report instead (10001..10004) or 0 to keep the original one.
inline std::uint16_t EndChange(FileLayerBlock& /*fb*/, bool /*ok*/, std::uint16_t /*undoneNumber*/) {
  return 0;
}

}  // namespace journal
}  // namespace termello::isam
