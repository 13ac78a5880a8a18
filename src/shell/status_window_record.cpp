// The status window's figures (see status_window_record.hpp).
#include "shell/status_window_record.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "platform/heap_budget.hpp"
#include "shell/open_database.hpp"

namespace termello::shell {

namespace {

// Collects the figures for one page of the status window into a record the caller owns.
// FillStatusRecord clears it, takes the disk, heap and engine figures, then walks the fileblock
// list from the given position through FillEntry. Its result is the position to pass in for the
// next page.
constexpr std::array<const char*, 3> kNetworkNames = {"NoNet", "Novell", "MsNet"};

// A byte count as the record holds it; no file system comes near the limit, but a figure that
// did would show as the largest one rather than as a negative.
std::int64_t AsFigure(std::uint64_t bytes) {
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return static_cast<std::int64_t>(std::min(bytes, kMax));
}

void FillDisk(StatusRecord& r, const platform::DiskReader& disk) {
  // An empty reader counts the same as one that gives no figures.
  const std::optional<platform::DiskBytes> bytes = disk ? disk() : std::nullopt;
  r.diskKnown = bytes.has_value();
  r.totalDiskBytes = bytes ? AsFigure(bytes->total) : -1;
  r.freeDiskBytes = bytes ? AsFigure(bytes->free) : -1;
}

void FillEntry(StatusEntry& e, isam::Fileblock& fb) {
  e.name = fb.DisplayName();
  e.usedRecords = fb.UsedRecs();
  e.freeRecords = fb.FreeRecs();
  e.recordLength = fb.RecordLength();
  e.save = fb.SaveModus() ? 1 : 0;
  e.varRec = fb.VarRec() ? 1 : 0;
  e.net = fb.Net() ? 1 : 0;
  e.shown = true;
}

}  // namespace

const char* NetworkName(std::uint8_t netMode) {
  return netMode < kNetworkNames.size() ? kNetworkNames[netMode] : "";
}

isam::Fileblock* FillStatusRecord(Session& session, StatusRecord& r, isam::Fileblock* from,
                                  const platform::DiskReader& disk) {
  // Assigned in place, so references to the members stay valid, and shown is false again on lines
  // the previous page had filled.
  r = StatusRecord{};
  FillDisk(r, disk);
  r.freeHeap = static_cast<std::int64_t>(platform::Heap().LargestFree());
  isam::Engine* engine = DatabaseEngine(session);
  r.networkName = NetworkName(engine != nullptr ? isam::EngineNetMode(*engine) : 0);
  const std::uint32_t buffers = engine != nullptr ? isam::EnginePageBuffers(*engine) : 0;
  // For example, 0x00020010 gives 16 heap buffers and 2 EMS buffers.
  r.heapBuffers = static_cast<std::uint16_t>(buffers & 0xFFFF);
  r.emsBuffers = static_cast<std::uint16_t>(buffers >> 16);
  // Without a starting point or an engine this is null, and no entry is filled.
  isam::Fileblock* fb = from != nullptr ? from : engine != nullptr ? isam::Fileblock::First(*engine) : nullptr;
  for (StatusEntry& e : r.entries) {
    if (fb == nullptr) break;
    FillEntry(e, *fb);
    fb = fb->Next();
  }
  // After a full page fb is already one past the tenth entry; exactly ten fileblocks therefore
  // give null and no empty extra page.
  return fb;
}

}  // namespace termello::shell
