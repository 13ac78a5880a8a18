// The places where the undo journal of `SaveModus` records before-images (journal.hpp). Every
// change path of the file layer calls these hooks before it changes a page or a header, and
// marks the begin and end of each change operation, so that the journal can write the
// before-images, commit the dialog file before the first write of the operation (write-ahead)
// and, on failure, replay them. For a fileblock without a journal they do nothing.
//
// Contract: the hooks return 0 or a file-layer error number (also recorded in the error state);
// a non-zero result stops the change before anything was written.
#pragma once

#include <cstdint>

namespace termello::isam {

struct FileLayerBlock;

namespace journal {

// A change group begins on fb (rule D7); groups nest. `undoneNumber` is what an undone group
// reports (10001..10004). 0, or the error number of a file that could not be prepared.
std::uint16_t BeginGroup(FileLayerBlock& fb);
// The group ends: the outermost end commits the journal, writes and commits the held writes
// and cuts the journal. Returns 0, or `undoneNumber` (10180 when the replay failed too) after
// a failure that undid the group. A group undone by one of its changes ends with 0: that
// change reported it.
std::uint16_t EndGroup(FileLayerBlock& fb, std::uint16_t undoneNumber);
// Ends every open group of fb, as EndGroup does (the files are about to close).
std::uint16_t EndAllGroups(FileLayerBlock& fb, std::uint16_t undoneNumber);
// False while a slot freed in the open group must not be taken again (rule D8).
bool MayTakeFreeSlots(const FileLayerBlock& fb);

// A change operation (AddRec, DeleteRec, AddKey, DeleteKey) begins on fb. Inside a group that
// one of its changes undid, it is refused with that change's number.
std::uint16_t BeginChange(FileLayerBlock& fb);
// Before the first change of page `page` of key `key` in the current operation (the page is in
// the page buffer). New pages are not journalled.
std::uint16_t PageBeforeImage(FileLayerBlock& fb, int key, std::int32_t page);
// Before the first change of header `part` (0 = data file, 1..K = key headers). `chainLink` is
// the free-chain link to restore when a slot or page was taken from the chain, -2 otherwise.
std::uint16_t HeaderBeforeImage(FileLayerBlock& fb, int part, std::int32_t chainLink = -2);
// Before data slot `slot` is freed: the images that give it back its first 4 bytes `status`
// (rule D6): 0 for a record in use, the bytes of a continuation section of a VarRec chain.
std::uint16_t FreedSlotBeforeImage(FileLayerBlock& fb, std::int32_t slot, std::int32_t status = 0);
// Before any write of the operation to fb's data or index file: the journal is committed first
// (write-ahead rule D2).
std::uint16_t BeforePageWrite(FileLayerBlock& fb);
// The change operation ended. On success the written files are committed and the journal cut;
// on failure the journal is replayed and the change undone. Returns the number to report
// instead (`undoneNumber`, 10001..10004, or 10180 when the replay failed) or 0 to keep the
// original one.
std::uint16_t EndChange(FileLayerBlock& fb, bool ok, std::uint16_t undoneNumber);

}  // namespace journal
}  // namespace termello::isam
