// The rebuild's message file (see rebuild_message.hpp).
#include "isam/rebuild_message.hpp"

#include "isam/engine.hpp"
#include "platform/cp437.hpp"

namespace termello::isam {

// Builds the block in memory so that Write can hand it over in one call. Its size is fixed by the
// inputs: key text "ABC", number 2, a duplicate and a 100-byte record give 9 + 26 + 14 + 102 = 151
// bytes.
std::string RejectedRecordBlock(std::string_view keyText, int keyNumber,
                                std::span<const std::uint8_t> record, RejectReason why) {
  std::string s;
  s += platform::Cp437("Key ").view();
  s += keyText;
  s += "\r\n";
  s += platform::Cp437("with Number ").view();
  s += std::to_string(keyNumber);
  s += why == RejectReason::kDuplicate ? platform::Cp437(" duplicate!").view() : platform::Cp437(" too long!").view();
  s += "\r\n";
  s += platform::Cp437("Dump follows").view();
  s += "\r\n";
  // Appended by length, so zero bytes and line ends inside the record stay in the dump.
  s.append(reinterpret_cast<const char*>(record.data()), record.size());
  s += "\r\n";
  return s;
}

platform::DosError RebuildMessageFile::Write(std::string_view keyText, int keyNumber,
                                             std::span<const std::uint8_t> record, RejectReason why) {
  // A failed create leaves file_ null, and the next rejected record tries again. After Close the
  // next call creates the file anew, from offset 0.
  if (file_ == nullptr) {
    auto created = files_.Create(name_);
    if (!created.ok()) return created.error;
    file_ = std::move(created.value);
    offset_ = 0;
  }
  const std::string block = RejectedRecordBlock(keyText, keyNumber, record, why);
  auto written = file_->WriteAt(offset_, block.data(), block.size());
  // A text write reports a full disk as the I/O result 101, not as a DOS error code.
  if (!written.ok()) return written.error == platform::dos::kDiskFull ? kIoDiskWriteError : written.error;
  // Advances by what was really written, even after a short write, so a later block follows the
  // partial one.
  offset_ += written.value;
  if (written.value != block.size()) return kIoDiskWriteError;
  return platform::dos::kOk;
}

}  // namespace termello::isam
