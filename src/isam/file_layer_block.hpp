// The in-memory records of the file layer: one `FileLayerBlock` per open fileblock, holding its
// three files and one `FileDescriptor` per file part (0 = the data file, 1..K = the keys).
//
// Contract: a FileLayerBlock is valid while `marker == kFileLayerBlockMarker` (set by a
// successful open, cleared by close); every public file-layer operation first checks it with
// CheckFileLayerBlock. A FileLayerBlock is never moved or copied while open: the page buffer
// identifies the owner of a frame by its address.
//
// The struct is sectioned: the common part and the index part belong to the index code, the
// data-file section at the end belongs to the data-file code, which may add fields there.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "isam/error_numbers.hpp"
#include "platform/file_system.hpp"

namespace termello::isam {

inline constexpr std::uint32_t kFileLayerBlockMarker = 0x464C4B42u;
inline constexpr int kMaxKeyPathDepth = 8;
inline constexpr int kMaxKeyLength = 30;

// One level of a key position: a page and the entry index in it (0 = before the first entry).
struct KeyPathLevel {
  std::int32_t page = 0;
  std::uint8_t index = 0;
};

struct FileDescriptor {
  std::int32_t numberOfEntries = 0;  // keys only: entries in the index
  std::int32_t firstFree = -1;       // first free slot / page, -1 none
  std::int32_t numberFree = 0;
  std::int32_t numberAllocated = 0;  // highest slot / page number used
  std::int32_t recordLength = 0;     // record length (data file) or page size (keys)
  std::int32_t rootPage = 0;         // keys only: 0 = empty index
  bool duplicatesAllowed = false;
  bool headerChanged = false;        // the header must be written back
  bool headerWrittenInLock = false;  // header written during the current write lock
  bool lastAllocFromChain = false;   // the last allocation came from the free chain
  bool refindAllowed = true;
  bool positionValid = true;         // key position (path, depth) may be used as it stands
  std::uint8_t keyLength = 0;        // keys only: 1..30
  std::int32_t headerOffset = 0;     // keys only: byte offset H(j) of the key header in row 0
  std::array<KeyPathLevel, kMaxKeyPathDepth> path{};
  std::uint8_t depth = 0;            // 0 = no position (before the first / after the last)
};

// An open DOS file of a fileblock.
struct DosFile {
  std::unique_ptr<platform::File> file;  // null when closed (handle -1)
  std::string name;                      // as resolved by the file system
  bool IsOpen() const { return file != nullptr; }
};

class Engine;
class NetLock;
class Pagebuffer;
struct EngineErrorState;
struct NetRecord;    // the network part of an open fileblock (lock protocol, net_record.hpp)
struct UndoJournal;  // the SaveModus journal of the current change (journal.hpp)

struct FileLayerBlock {
  // ---- common part ----
  std::uint32_t marker = 0;
  // The engine that opened it: every step on the fileblock works on that engine's page buffer,
  // locks, files and error state.
  Engine* engine = nullptr;
  DosFile data;
  DosFile index;
  DosFile dialog;
  std::int8_t numberOfKeys = 0;
  std::vector<FileDescriptor> descriptors;  // numberOfKeys + 1 entries
  bool changed = false;   // changed since the last clean point (DirtyFlag written as 1)
  bool readOnly = false;
  bool saveModus = false;
  std::shared_ptr<NetRecord> netRecord;  // none for a fileblock opened without Net
  std::shared_ptr<UndoJournal> journal;  // made at the first journalled change

  // ---- index part ----
  std::int32_t rowSize = 0;        // R: the sum of the page sizes of all keys
  std::int32_t rowsAllocated = 0;  // index rows beyond row 0

  // ---- data-file section ----
  // The slot last read or written whose RecordStatus was 0 then (0 = none), so that freeing it
  // right after need not read its status again. Kept only where nothing but this fileblock
  // writes the slots: not shared and not in SaveModus (a journal replay rewrites slots).
  std::int32_t slotKnownInUse = 0;
  // The engine found the files contradicting themselves (data_file.hpp, NoteDamage), or the
  // header said so at a SaveModus open: every header written keeps DirtyFlag 1, so that the
  // next open offers the rebuild, until the rebuild makes the files anew.
  bool damaged = false;
  // Without a journal: a record was written since the data file's last commit (D17).
  bool recordUnsynced = false;

  FileLayerBlock() = default;
  FileLayerBlock(const FileLayerBlock&) = delete;
  FileLayerBlock& operator=(const FileLayerBlock&) = delete;

  // The parts of its engine the file layer's steps on it use.
  EngineErrorState& Errors() const;
  Pagebuffer& Pages() const;
  NetLock& Lock() const;
  platform::FileSystem& Files() const;

  FileDescriptor& Key(int key) { return descriptors[static_cast<std::size_t>(key)]; }
  const FileDescriptor& Key(int key) const { return descriptors[static_cast<std::size_t>(key)]; }
};

// 10445 when fb is null or not a valid open fileblock, 10455 when its engine's file layer is not
// started (no page buffer), else 0. Records nothing.
[[nodiscard]] ErrorNumber CheckFileLayerBlock(const FileLayerBlock* fb);
// As CheckFileLayerBlock, and 10164 when key is outside 1..number of keys.
[[nodiscard]] ErrorNumber CheckKeyNumber(const FileLayerBlock* fb, int key);

// Before the first change after a clean state: writes 1 into the data file's DirtyFlag at once
// (not in SaveModus, where the journal takes its place, and not for a read-only fileblock) and
// sets `changed`. Returns 0 or the error number (recorded in the error state).
[[nodiscard]] ErrorNumber MarkFileBlockChanged(FileLayerBlock& fb);

}  // namespace termello::isam
