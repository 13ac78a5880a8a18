// The data file read slot by slot without index (see data_file_scan.hpp).
#include "isam/data_file_scan.hpp"

#include <algorithm>
#include <vector>

#include "isam/data_file_format.hpp"
#include "isam/engine.hpp"
#include "isam/engine_error_state.hpp"
#include "platform/file_system.hpp"

namespace termello::isam {

namespace {

// Reads a data file front to back in pieces of about 64 KiB and passes each slot with status 0 to
// a callback, in slot order. It relies on the file's size and the header's record length; the
// counters, free chain and DirtyFlag are not consulted, so it also works where those are wrong.
constexpr std::size_t kPiece = 64 * 1024;

}  // namespace

ErrorNumber ScanDataFile(Engine& engine, std::string_view name, std::int32_t recordLength,
                         platform::FunctionRef<bool(std::span<const std::uint8_t>)> record) {
  EngineErrorState& es = engine.ErrorState();
  es.Clear();  // a public operation of its own
  auto opened = engine.Files().Open(name, platform::OpenMode::kRead);
  if (!opened.ok()) return es.FailDos(opened.error, dosfn::kOpen, true);
  platform::File& file = *opened.value;
  const auto size = file.Size();
  if (!size.ok()) return es.FailDos(size.error, dosfn::kSeek);
  std::uint8_t header[kDataHeaderSize];
  const auto got = file.ReadAt(0, header, sizeof header);
  if (!got.ok()) return es.FailDos(got.error, dosfn::kRead);
  if (got.value < sizeof header) return es.Fail(err::kShortRead);
  if (recordLength < kMinFileRecordLength || GetLe32(header + 12) != recordLength) return es.Fail(err::kIndexUnusable);
  const auto L = static_cast<std::uint64_t>(recordLength);
  // Rounds down: 1050 bytes at L = 100 give 10, so slots 1 to 9 are scanned and the last 50 bytes
  // ignored.
  const std::uint64_t slots = size.value / L;  // slot 0 is the header
  const std::uint64_t perPiece = std::max<std::uint64_t>(1, kPiece / L);
  std::vector<std::uint8_t> piece(static_cast<std::size_t>(perPiece * L));
  for (std::uint64_t first = 1; first < slots; first += perPiece) {
    const std::uint64_t count = std::min(perPiece, slots - first);
    const auto read = file.ReadAt(first * L, piece.data(), static_cast<std::size_t>(count * L));
    if (!read.ok()) return es.FailDos(read.error, dosfn::kRead);
    const std::uint64_t whole = std::min<std::uint64_t>(count, read.value / L);  // the file may have shrunk
    for (std::uint64_t i = 0; i < whole; ++i) {
      // The span points into the reused piece buffer, so the callback must copy what it wants to
      // keep.
      const std::span<const std::uint8_t> slot(piece.data() + i * L, static_cast<std::size_t>(L));
      // A callback returning false ends the scan with 0, the same result as a complete pass.
      if (GetLe32(slot.data()) == 0 && !record(slot)) return 0;
    }
    if (whole < count) break;
  }
  return 0;
}

}  // namespace termello::isam
