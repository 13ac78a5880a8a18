// The commit record that ends a change group's journal in single-user operation, and the guard
// that lets the journal's cut go without a commit of its own (rule D19 in journal.hpp).
//
//   | 3000    | commit record: the number of extents n (uint16), then per extent the file     |
//   |         | (uint8, 0 = data, 1 = index), its offset (uint64), its length (uint32) and a  |
//   |         | checksum of the bytes the group writes there (uint64); then a checksum of the |
//   |         | record's own bytes before it (uint64). Total n * 21 + 12 bytes.               |
//
// The record is appended behind the before-images, before the journal's commit (D2), and lists
// every write the group holds. A journal found with a whole commit record whose extents all
// hold those bytes on disk describes a change that reached the files whole: it is cut, not
// replayed. Anything else (no record, a torn one, one extent differing) is replayed as before.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "isam/error_numbers.hpp"
#include "isam/file_layer_block.hpp"
#include "platform/file_system.hpp"
#include "platform/forwarding_file_system.hpp"

namespace termello::isam {

// The guard over the data or index file (see ArmCutGuards); otherwise it passes every call on.
class CutGuard final : public platform::ForwardingFile {
 public:
  CutGuard(std::unique_ptr<platform::File> file, FileLayerBlock& fb) : ForwardingFile(std::move(file)), fb_(fb) {}
  platform::DosResult<std::size_t> WriteAt(std::uint64_t offset, const void* buf, std::size_t n) override;
  platform::DosError Truncate(std::uint64_t size) override;

  bool pending = false;

 private:
  platform::DosError CommitCutFirst();
  FileLayerBlock& fb_;
};

inline constexpr std::uint16_t kCommitTag = 3000;

// The commit record of the writes fb's held files hold; empty when there is none to make (a
// held truncation, or more extents than a record counts), and the journal's cut then commits.
std::vector<std::uint8_t> CommitRecordOfHeldWrites(FileLayerBlock& fb);
// True when `journal` (the dialog file from offset 0) ends its before-images with a whole
// commit record whose every extent holds its bytes in fb's files.
bool JournalFinishedOnDisk(FileLayerBlock& fb, std::span<const std::uint8_t> journal);

// After a cut left uncommitted: the first write or cut of the data or index file commits the
// dialog file first, so that no later change lands under an old journal that could still come
// back after a power cut and be taken for unfinished. Arm wraps the files once.
void ArmCutGuards(FileLayerBlock& fb);
// The dialog file was committed (the next journal's D2, or the guard itself): nothing to wait for.
void DisarmCutGuards(FileLayerBlock& fb);
// Commits the dialog file now when a cut waits for it (before the files close).
[[nodiscard]] ErrorNumber CommitPendingCut(FileLayerBlock& fb);

}  // namespace termello::isam
