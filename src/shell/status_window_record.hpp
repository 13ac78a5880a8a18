// StatusRecord, the figures behind one page of the status window, and their filling from the
// platform and the engine.
//
// Contract:
// - FillStatusRecord clears the record and fills it anew: the capacity and the free space of the
//   file system of the current directory (-1 for both, and diskKnown false, when they cannot be
//   read), the heap budget's largest free block, the engine's network name ("NoNet", "Novell",
//   "MsNet") and its page-buffer figures (heap: low word, EMS: high word), and one entry per open
//   fileblock, ten at most, starting at `from` (null: the first open fileblock).
// - It gives where the next page starts: the fileblock after the tenth entry, null when the list
//   ended on this page. Entries past the end of the list are left cleared with `shown` false.
// - The disk figures are 64-bit: today's disks hold more than the 32 bits of the DOS figures.
// - Used and free records are the engine's UsedRecs and FreeRecs (which open the files when the
//   engine had closed them; -1 when they fail).
#pragma once

#include <array>
#include <cstdint>

#include "isam/fileblock.hpp"
#include "platform/disk_space.hpp"
#include "platform/pstring.hpp"

namespace termello::shell {

class Session;

inline constexpr int kStatusEntries = 10;

struct StatusEntry {
  platform::PString<25> name;  // the fileblock's display name
  std::int32_t usedRecords = 0;
  std::int32_t freeRecords = 0;
  std::uint16_t recordLength = 0;
  std::uint8_t save = 0;
  std::uint8_t varRec = 0;
  std::uint8_t net = 0;
  bool shown = false;  // a fileblock stands on this line
};

struct StatusRecord {
  std::int64_t totalDiskBytes = 0;
  std::int64_t freeDiskBytes = 0;
  bool diskKnown = false;
  std::int64_t freeHeap = 0;
  platform::PString<15> networkName;
  std::uint16_t heapBuffers = 0;
  std::uint16_t emsBuffers = 0;
  std::array<StatusEntry, kStatusEntries> entries{};
};

// The network name of the engine's mode 0, 1, 2 ("" for any other).
const char* NetworkName(std::uint8_t netMode);

[[nodiscard]] isam::Fileblock* FillStatusRecord(Session& session, StatusRecord& record, isam::Fileblock* from,
                                                const platform::DiskReader& disk);

}  // namespace termello::shell
