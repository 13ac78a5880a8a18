// The file layer's public operations on whole fileblocks and data records: the file-layer start
// and end, MakeFileBlock, OpenFileBlock, CloseFileBlock, FlushFileBlock, AddRec, GetRec,
// DeleteRec, UsedRecs, FreeRecs, FileLen and the read of a slot's status.
//
// Contract: every operation clears the EngineErrorState first, checks that the file layer is
// started (10455) and that the handle is an open fileblock (10445), goes through one lock step
// (net_lock.hpp: reading operations hold the implicit read lock, changing ones require the write
// lock) and returns 0 or the error number it left in the error state. It never asks the user.
// Handles are owned by the engine's list of open fileblocks; a closed handle is never
// dereferenced, which is why the operations on a handle take the engine that opened it: the
// handle is looked up in that engine's list before anything else.
//
// DirtyFlag protocol: before the first change after a clean state the data header's byte 20 is
// written as 1 at once; close writes every changed page and header and then the header with 0.
// Without `SaveModus` a data file found with 1 at open is 10010 (the object layer offers the
// rebuild). In `SaveModus` the flag is not used; the undo journal takes its place, and every
// change writes its header at once.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "isam/error_numbers.hpp"
#include "isam/file_layer_block.hpp"
#include "isam/index_file.hpp"

namespace termello::isam {

class Engine;

namespace netmode {
inline constexpr std::uint8_t kNoNet = 0;
inline constexpr std::uint8_t kNovell = 1;
inline constexpr std::uint8_t kMsNet = 2;
}  // namespace netmode

// File-layer start: selects the network mode (1 and 2: 10310 until the network modes exist;
// mode 2 is refused for good), allocates the page buffer from the memory to keep free (10000).
// 10450 when started twice.
[[nodiscard]] ErrorNumber StartFileLayer(Engine& engine, std::uint8_t netMode, std::int32_t keepFree);
// Closes every fileblock still open and frees the page buffer.
void StopFileLayer(Engine& engine);
bool FileLayerStarted(const Engine& engine);
std::uint8_t FileLayerNetMode(const Engine& engine);

// The checks every file-layer operation on a handle begins with, after clearing the error state:
// the engine started, the handle open and sound. On a shared or read-only fileblock the error
// state is marked so that a DOS error counts as a conflict the object layer retries.
[[nodiscard]] ErrorNumber EnterOperation(Engine& engine, const FileLayerBlock* fb);
// The error state's number, 0 when it holds no error.
[[nodiscard]] ErrorNumber OperationResult(Engine& engine);

// Deletes any .IX, .DIA and .DAT of the name, creates the data file and, with keys, the index
// file, and closes them. 10020 record length below 21, 10050 more than 100 keys, 10055 a key
// length outside 1..30. `keys` holds at least numberOfKeys entries. With `leaveDialogFile` the .DIA
// stays: a rebuild holds it for its claim (rebuild_claim.hpp).
[[nodiscard]] ErrorNumber MakeFileBlock(Engine& engine, std::string_view name, std::int32_t recordLength, int numberOfKeys,
                          std::span<const KeyInfo> keys, bool leaveDialogFile = false);

struct OpenFlags {
  bool readOnly = false;
  bool noLockRead = false;  // implies read only
  bool saveModus = false;   // not with read only
  bool net = false;
  // The dialog file is neither opened nor removed: a rebuild's claim holds it (rebuild_claim.hpp).
  bool leaveDialogFile = false;
};

// What OpenFileBlock gives: the open fileblock, or null and the number of the failure.
struct [[nodiscard]] OpenedFileBlock {
  FileLayerBlock* fb = nullptr;
  ErrorNumber error = 0;
};

// Opens the data file and the index file; on failure no fileblock and the number (recorded in
// the error state too: 9903 data file missing, 10010 index missing or unusable / DirtyFlag,
// 10120 / 10121 bad page size, ...).
OpenedFileBlock OpenFileBlock(Engine& engine, std::string_view name, OpenFlags flags);
// Writes back, closes the files and frees the handle. 10080 for a handle not open; 10160 when
// writing or closing failed (the handle is freed all the same and the DirtyFlag stays 1).
// Everything changed is written and committed before the DirtyFlag goes back to 0 (then that
// header is committed too), so a flag of 0 on disk always stands for complete files.
[[nodiscard]] ErrorNumber CloseFileBlock(Engine& engine, FileLayerBlock* fb);
// The close before a rebuild of the same files: everything is written, nothing committed, and a
// DirtyFlag of 1 stays, so that files left behind by a rebuild that fails before it replaces
// them are still marked for rebuilding. Committing files that are about to be set aside and
// rebuilt would only cost time; so would writing the index pages of a changed fileblock, whose
// index the flag marks for rebuilding: only its data header is written (D21).
[[nodiscard]] ErrorNumber CloseFileBlockForRebuild(Engine& engine, FileLayerBlock* fb);
// Writes every changed page and header and commits the files.
[[nodiscard]] ErrorNumber FlushFileBlock(Engine& engine, FileLayerBlock* fb);

// Stores L bytes of `record` in a free or new slot; `slot` receives its number. A failure gives
// the slot back.
[[nodiscard]] ErrorNumber AddRec(Engine& engine, FileLayerBlock* fb, const std::uint8_t* record, std::int32_t& slot);
// Reads L bytes of slot `slot` (1..NumberAllocated, else 10135). A record another station has
// locked cannot be read: DOS error 33, 10397 on a shared fileblock.
[[nodiscard]] ErrorNumber GetRec(Engine& engine, FileLayerBlock* fb, std::int32_t slot, std::uint8_t* buffer);
// The object layer's read: tolerates a record locked by another station (10205 then, bytes 4..
// read and the status taken as 0). In `NoNet` no record is ever locked elsewhere.
[[nodiscard]] ErrorNumber GetRecTolerant(Engine& engine, FileLayerBlock* fb, std::int32_t slot, std::uint8_t* buffer);
// Reads `count` consecutive slots from `first` (all within 1..NumberAllocated, else 10135) in one
// read: the walks over the whole file. Records another station has locked are read as they are
// (their status bytes are 0: a locked record is in use).
[[nodiscard]] ErrorNumber GetRecs(Engine& engine, FileLayerBlock* fb, std::int32_t first, std::int32_t count, std::uint8_t* buffer);
// Frees slot `slot` (1..NumberAllocated and in use, else 10135).
[[nodiscard]] ErrorNumber DeleteRec(Engine& engine, FileLayerBlock* fb, std::int32_t slot);
[[nodiscard]] ErrorNumber UsedRecs(Engine& engine, FileLayerBlock* fb, std::int32_t& count);  // NumberAllocated - NumberFree
[[nodiscard]] ErrorNumber FreeRecs(Engine& engine, FileLayerBlock* fb, std::int32_t& count);  // NumberFree
[[nodiscard]] ErrorNumber FileLen(Engine& engine, FileLayerBlock* fb, std::int32_t& count);   // NumberAllocated + 1
[[nodiscard]] ErrorNumber ReadStatus(Engine& engine, FileLayerBlock* fb, std::int32_t slot, std::int32_t& status);

// True when fb is a handle in the engine's list of open fileblocks.
bool IsOpenFileLayerBlock(const Engine& engine, const FileLayerBlock* fb);
// The open fileblocks, oldest first.
std::vector<FileLayerBlock*> OpenFileLayerBlocks(const Engine& engine);

}  // namespace termello::isam
