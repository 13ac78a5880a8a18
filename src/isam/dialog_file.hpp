// The dialog file (extension "DIA") of a fileblock: the station slots of change notification
// and, in `SaveModus`, the undo journal (journal.hpp). This file owns its layout, its states and
// the dialog part of opening and closing a fileblock.
//
//   Layout
//   | Offset | Size        | Content                                                        |
//   |      0 |           1 | filler byte (written once, so that the journal can start at 1) |
//   |      1 |           2 | ChangeMark 2000 (uint16) when no journal is present; else the  |
//   |        |             | first journal record starts here                               |
//   |      3 | S * (N + 1) | station slots 0..N of S bytes (only while no journal is there) |
//
// N is the number of stations of the mode (50 in `Novell`, 0 in `NoNet`); S = (K + 1) div 8 + 1
// for K keys. Slot s lies at 3 + s * S. A slot is a bit set over the file parts: bit 0 the data
// file, bit k key k, bit K + 1 "something changed" (change_set.hpp). Slot 0 belongs to no station
// of a network; it is the slot of a station in `NoNet` or with no-lock read.
//
//   States
//        create (filler byte)                 lay out (mark + slots)
//   ──► FRESH (1 byte) ─────────────────────────────────────────────► CLEAN (3 + S(N+1), mark 2000)
//          ▲                                                             │   ▲
//          │ cut to 1 byte (the change's journal done)                   │   │ broadcast at
//          └──────────────────────── JOURNAL (records from 1) ◄──────────┘   │ write unlock
//                                         │  first record appended           │
//                                         └──────────────────────────────────┘
//   Anything that is neither FRESH nor CLEAN counts as JOURNAL: a station that crashed inside a
//   change left it, and the next station that opens or locks replays it (journal.hpp) and lays
//   the file out again with every other slot set to all bits, so that every station reloads.
//
// Opening (the dialog part; the data and index files are opened between the two halves):
//   1. No-lock read implies read only, read only implies no SaveModus. Shared = mode != 0 and
//      Net. Dialog locks are used when shared and not no-lock read. The file is created when
//      missing if Net and not no-lock read, or without Net when SaveModus is on.
//   2. Open it (read-only access when read only); a missing file that is to be created fails
//      a read-only fileblock with 10440, else it is created with the filler byte and reopened.
//   3. With dialog locks take the open mutex (1 byte at 3, 3072 ms; 10355).
//   5. State: FRESH / CLEAN / JOURNAL; FRESH or JOURNAL in a read-only fileblock is 10440.
//   6. The `NetRecord` (with Net) and the station number: presence locks from a random start
//      downwards, 10306 when all N are taken.
//   7. FRESH or JOURNAL: with dialog locks lock slots 1..N at once (10355 when any is held),
//      replay a journal, with Net lay the file out CLEAN (other slots all bits), commit in
//      single-user SaveModus, release the slots.
//   8. Release the open mutex (10342). A dialog file that is not kept open is closed, and
//      deleted when the fileblock has neither Net nor SaveModus, is not read only and the file
//      existed before.
//
// Contract: every function returns 0 or the engine error number it recorded in the
// EngineErrorState.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "isam/data_file_format.hpp"
#include "isam/error_numbers.hpp"
#include "isam/file_layer_block.hpp"
#include "isam/fileblock_ops.hpp"

namespace termello::isam {

inline constexpr std::uint16_t kChangeMark = 2000;
inline constexpr std::uint64_t kMarkOffset = 1;
inline constexpr std::uint64_t kSlotAreaOffset = 3;
inline constexpr std::uint64_t kOpenMutexOffset = 3;
inline constexpr std::uint16_t kNovellStations = 50;

struct DialogLayout {
  int keys = 0;
  std::uint16_t stations = 0;  // N
  std::uint16_t slotSize = 1;  // S
  std::uint64_t SlotOffset(int s) const { return kSlotAreaOffset + static_cast<std::uint64_t>(s) * slotSize; }
  std::uint64_t AreaLength() const { return static_cast<std::uint64_t>(slotSize) * (stations + 1u); }
  std::uint64_t CleanSize() const { return kSlotAreaOffset + AreaLength(); }
  int ChangedBit() const { return keys + 1; }
};

std::uint16_t SlotSizeFor(int keys);
std::uint16_t StationsOfMode(std::uint8_t mode);
// The layout of fb's dialog file in the engine's mode.
DialogLayout LayoutOf(const FileLayerBlock& fb);

enum class DialogState { kFresh, kClean, kJournal };
// The bytes of a dialog file hold a journal: they are neither fresh (1 byte) nor laid out with
// the ChangeMark at offset 1. For readers of a copy of the file (tests, tools).
inline bool HoldsJournal(std::string_view bytes) {
  if (bytes.size() <= 1) return false;
  return bytes.size() < 3 || GetLe16(reinterpret_cast<const std::uint8_t*>(bytes.data()) + kMarkOffset) != kChangeMark;
}
[[nodiscard]] ErrorNumber ReadDialogState(FileLayerBlock& fb, DialogState& state);

// Reads / writes bytes of the dialog file; a read past the end gives fewer bytes (`got`).
[[nodiscard]] ErrorNumber DialogRead(FileLayerBlock& fb, std::uint64_t offset, std::uint8_t* buf, std::size_t n,
                       std::size_t& got);
[[nodiscard]] ErrorNumber DialogWrite(FileLayerBlock& fb, std::uint64_t offset, const std::uint8_t* buf,
                        std::size_t n);
[[nodiscard]] ErrorNumber DialogSync(FileLayerBlock& fb);
[[nodiscard]] ErrorNumber DialogTruncate(FileLayerBlock& fb, std::uint64_t size);

// Lays the file out CLEAN: the mark, the own slot zero and every other slot zero or, with
// `othersChanged`, all bits.
[[nodiscard]] ErrorNumber WriteCleanArea(FileLayerBlock& fb, bool othersChanged);

// What the two halves of opening pass on to each other.
struct DialogOpening {
  bool existed = false;
  bool keepOpen = false;
  bool dialogLocks = false;
  bool mutexHeld = false;
  bool net = false;
  // The file holds a journal (its mark is overwritten): the headers of the data and index file
  // may be newer than their slots and rows until the replay (D10).
  bool journalWaiting = false;
  std::string name;
};

// Steps 1 to 3, before the data and index files are opened.
[[nodiscard]] ErrorNumber OpenDialogPart(FileLayerBlock& fb, std::string_view dialogName, const OpenFlags& flags,
                           DialogOpening& o);
// Steps 5 to 8, after the data and index files are opened.
[[nodiscard]] ErrorNumber FinishDialogPart(FileLayerBlock& fb, DialogOpening& o);
// Close: releases the presence lock (10341) and closes the dialog file.
[[nodiscard]] ErrorNumber CloseDialogPart(FileLayerBlock& fb);

// A dialog file whose journal cannot be replayed (10180) is set aside under its name followed by
// kSetAsideSuffix ("KLASSE.DIA" -> "KLASSE.DIA.defekt"; an older copy there is replaced), so
// that the next open lays out a fresh one and the journal stays for a look. `name` is the
// fileblock's name; nothing happens when it has no dialog file. 0 or the DOS failure's number.
inline constexpr std::string_view kSetAsideSuffix = ".defekt";
[[nodiscard]] ErrorNumber SetDialogFileAside(Engine& engine, std::string_view name);

// What a database's dialog file says on disk, read without opening the fileblock: for a reader
// that writes nothing and must choose how to open it. kFillerOnly: the filler byte alone (a
// station in SaveModus inside its write lock after a change, or a single user's SaveModus
// without Net); kSingleUser / kStations: the clean area laid out for one user or for the network's
// stations (for `numberOfKeys` keys); kJournal: anything else, a file that cannot be read
// included (a change to undo, or one under way).
enum class DialogOnDisk { kNone, kFillerOnly, kSingleUser, kStations, kJournal };
DialogOnDisk ProbeDialogFile(platform::FileSystem& files, std::string_view dialogName, int numberOfKeys);

}  // namespace termello::isam
