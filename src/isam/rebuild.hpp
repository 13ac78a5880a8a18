// The file layer's rebuild: recreates a fileblock from its data file alone.
//   1. record or buffer length of 65536 or more: 10412. In a network mode the database is then
//      claimed (rebuild_claim.hpp): 10470 while another station has it open, 10355 while one
//      stays inside its open; the claim keeps every station out until the rebuild has ended.
//   2. save file and data file both present: 10465, nothing changed - unless the data file is
//      what a cut-off rebuild left (missing, unreadable, marked dirty, without a record in use,
//      or a byte-for-byte copy of the save file; rebuild_save.hpp): an earlier rebuild stopped
//      after step 3, and the save file is used as it is.
//   3. the data file is renamed to the save file (10399 when refused; a missing file or path:
//      10410 without a separate save name; with one the data file is copied to the save file,
//      committed, and then it and the index file are deleted - 10420 without memory for the
//      copy buffer). The folders are committed after every change of names.
//   4. MakeFileBlock and OpenFileBlock (no Net, no SaveModus, read-write); under a claim both
//      leave the dialog file to it.
//   5. read and record buffers (10411).
//   6. copy phase: every slot of the save file after slot 0 whose in-use test says yes is
//      appended with AddRec; progress (1, key 0, slot, copied). The end of the save file ends it.
//   7. flush and close the save file.
//   8. index phase: for key j, for record i = 1..UsedRecs: BuildKey and AddKey; a duplicate of a
//      unique key (10230), or a key text longer than the key (10125: a record number beyond the
//      range its key was made for), writes the record to the message file (9500 + I/O error),
//      removes its keys 1..j-1 and the record; progress (1, j, i, added for j) after each record in use.
//      The entries of a key are sorted first and added in key order, which keeps the pages that
//      change in the page buffer; the result is that of the record order (see IndexSorted).
//   9. close the message file; flush the fileblock (its DirtyFlag still 1), commit the folders,
//      delete the save file and commit its folder; write and commit the header with the
//      DirtyFlag 0 and close the fileblock. So the save file lasts until the rebuilt files are
//      durable, and a rebuild cut off at any point is run again from it at the next open
//      (RebuildCutOff). Nothing is committed before this step (D21).
//  10. a progress callback that answers stop (or leaves an error) stops with 10460.
// Variable-length records (`varRec`): the copy phase assembles every record in use from its
// chain of sections in the save file (10415 for a corrupted chain) and stores it with AddVarRec,
// so its continuation sections take the slots before its first section; the index phase skips
// the continuation sections (their status is not 0) and builds the keys from the whole record.
// Cleanup on failure after step 4: the save file stays, the new fileblock is closed with its
// DirtyFlag left at 1 and the new index file deleted, so the next open finds a cut-off rebuild
// and offers it again, and that rebuild starts from the save file once more (a data file marked
// dirty beside it is a rebuild's own, step 2). A refusal with 10465 at every open from then on
// would leave the user no way back to the records but to remove a file by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "isam/error_numbers.hpp"
#include "isam/index_file.hpp"

namespace termello::isam {

class Engine;

// The program's key builder: the key text of key `key` for the record bytes.
using BuildKeyFn = std::function<std::string(int key, std::span<const std::uint8_t> record)>;
// The record-in-use test: copies the slot into `dest` and answers yes when it is a record in use.
using RecordInUseTest = std::function<bool(std::span<const std::uint8_t> slot, std::uint8_t* dest)>;
// The second form for variable-length records: gets the record (its first section and the rest
// of its chain), copies `length` bytes into `dest` and may change the length.
using VarRecordInUseTest =
    std::function<bool(std::span<const std::uint8_t> record, std::uint8_t* dest, std::size_t& length)>;
// Progress of a rebuild (phase 1 calls only; phases 0 and 2 belong to the object layer). False
// stops the rebuild (10460).
using RebuildProgressFn = std::function<bool(std::uint16_t key, std::int32_t oldRef,
                                             std::int32_t newRef, std::span<const std::uint8_t> record)>;

struct RebuildRequest {
  std::string_view name;  // "data;index[;save]"
  std::int32_t recordLength = 0;
  int numberOfKeys = 0;
  std::span<const KeyInfo> keys;
  std::int32_t bufferLength = 0;
  BuildKeyFn buildKey;
  RecordInUseTest inUse;       // default: copy, status 0 = in use
  bool varRec = false;         // variable-length records (buffer length = their maximum)
  VarRecordInUseTest varInUse; // default: KeepUsedVarRecord
  RebuildProgressFn progress;  // may be empty
  // The memory the index phase sorts each key's entries in (a file "<data>.SRT" takes what does
  // not fit); without it the keys are added one by one in record order.
  std::size_t sortMemory = 256 * 1024;
};

[[nodiscard]] ErrorNumber RebuildFileBlock(Engine& engine, const RebuildRequest& request);

// The default in-use test (the planner's `KeepUsedRecord`): copies and tests RecordStatus 0.
bool KeepUsedRecord(std::span<const std::uint8_t> slot, std::uint8_t* dest);
// Its variable-length form: the same test, `length` bytes copied.
bool KeepUsedVarRecord(std::span<const std::uint8_t> record, std::uint8_t* dest, std::size_t& length);

}  // namespace termello::isam
