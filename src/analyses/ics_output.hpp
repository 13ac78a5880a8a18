// Where the export's bytes go while the records are read: standard output, or a file that is
// replaced whole (platform/whole_file_replace.hpp), written in pieces so that a calendar of any
// size is never held in memory.
//
// Contract:
// - Put appends to a buffer of about kIcsPieceBytes and hands every full piece on: to the
//   stream, or into the file's temporary file (made with the first piece, so that nothing is
//   made beside the target while the calendar is still short).
// - Finish hands on the rest, flushes the stream or commits the file (synced, renamed into the
//   target's place, the folder synced). Only then is the target the new calendar; an output let
//   go without Finish, or after a failed Put, leaves the target as it was and no temporary file.
// - False from Put or Finish: the bytes did not arrive (a full disk, a closed pipe, a folder that
//   is not there); every later call is false too. On standard output the pieces handed on stay
//   there: the calendar's end line (END:VCALENDAR) is missing, so a reader takes it for no
//   calendar rather than the whole one.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/file_system.hpp"
#include "platform/whole_file_replace.hpp"

namespace termello::analyses {

inline constexpr std::size_t kIcsPieceBytes = 64 * 1024;

class IcsOutput {
 public:
  // Into `out` (standard output).
  explicit IcsOutput(std::ostream& out);
  // Over the file `name` on `fs`.
  IcsOutput(platform::FileSystem& fs, std::string_view name);

  // The buffer to append to; call Put after appending.
  std::string& Buffer() { return buffer_; }
  [[nodiscard]] bool Put();
  [[nodiscard]] bool Finish();

 private:
  bool HandOn();

  std::ostream* stream_ = nullptr;
  std::optional<platform::WholeFileWriter> file_;
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace termello::analyses
