// The rebuild's message file: one block of four lines (ended by CR LF) per record that a rebuild
// removed because its text collided on a unique key, or because its text is longer than its key
// (a record number out of the range the key was made for).
//   1. "Key " + the key text that collided (or the whole text that is too long)
//   2. "with Number " + the key number in decimal + " duplicate!" (or " too long!")
//   3. "Dump follows"
//   4. all record-length bytes of the record, raw, then the line end
// The file is opened for rewriting at the first rejected record of a rebuild, so an older
// message file is replaced only when a new rejection occurs.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_system.hpp"

namespace termello::isam {

// The I/O result of a text write that did not fit on the disk (a short write or a full disk).
inline constexpr platform::DosError kIoDiskWriteError = 101;

enum class RejectReason { kDuplicate, kKeyTooLong };

std::string RejectedRecordBlock(std::string_view keyText, int keyNumber,
                                std::span<const std::uint8_t> record,
                                RejectReason why = RejectReason::kDuplicate);

// Writes blocks to the message file, creating it at the first one.
class RebuildMessageFile {
 public:
  // Made on `files` (the engine's).
  RebuildMessageFile(platform::FileSystem& files, std::string name) : files_(files), name_(std::move(name)) {}
  // 0, or the I/O result of creating or writing (the rebuild reports 9500 + it): the DOS error,
  // or kIoDiskWriteError when the disk is full.
  [[nodiscard]] platform::DosError Write(std::string_view keyText, int keyNumber,
                           std::span<const std::uint8_t> record,
                           RejectReason why = RejectReason::kDuplicate);
  bool opened() const { return file_ != nullptr; }
  void Close() { file_.reset(); }

 private:
  platform::FileSystem& files_;
  std::string name_;
  std::unique_ptr<platform::File> file_;
  std::uint64_t offset_ = 0;
};

}  // namespace termello::isam
