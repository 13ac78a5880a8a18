// A file whose writes are held in memory until Flush: the data and index file of a fileblock
// while a change group of SaveModus runs (journal.hpp, rule D7). Reads see the held writes over
// the file's own bytes, so the change reads back what it wrote; nothing reaches the file before
// the group's journal is committed, and the whole group then costs one commit per file.
//
// Contract: WriteAt always takes all its bytes; Size is the size the file will have after
// Flush; Sync and BeginSync do nothing (the group's end commits); locks and the name are the
// file's own.
// Flush writes the held extents from the highest offset down (the headers at the start of the
// files last) and returns the first failure; what was not written stays held. Release gives the file back without writing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/file_system.hpp"
#include "platform/forwarding_file_system.hpp"

namespace termello::isam {

class DeferredFile final : public platform::ForwardingFile {
 public:
  // `size` is the file's size now.
  DeferredFile(std::unique_ptr<platform::File> file, std::uint64_t size);

  platform::DosResult<std::size_t> ReadAt(std::uint64_t offset, void* buf, std::size_t n) override;
  platform::DosResult<std::size_t> WriteAt(std::uint64_t offset, const void* buf, std::size_t n) override;
  platform::DosResult<std::uint64_t> Size() override;
  platform::DosError Truncate(std::uint64_t size) override;
  platform::DosError Sync() override { return platform::dos::kOk; }
  platform::DosError BeginSync() override { return platform::dos::kOk; }
  // Close is the file's own (passed on): a group ends, and its writes go out, before its files
  // close.

  bool HoldsWrites() const { return !extents_.empty() || truncated_; }
  [[nodiscard]] platform::DosError Flush();
  // What Flush will write, by offset; and whether it cuts the file first.
  const std::map<std::uint64_t, std::vector<std::uint8_t>>& HeldExtents() const { return extents_; }
  bool Truncates() const { return truncated_; }

 private:
  std::uint64_t ownVisible_ = 0;  // the file's own bytes that still show (before a truncation)
  std::uint64_t floor_ = 0;       // the size without the held writes
  bool truncated_ = false;
  std::map<std::uint64_t, std::vector<std::uint8_t>> extents_;  // disjoint, not touching
};

}  // namespace termello::isam
