// Writing a small file over whole (durability rule D18 in isam/journal.hpp): a kill or a power
// cut at any moment leaves the old file or the new one, byte for byte, never an empty or half
// written one.
//
//   1. the bytes go to a temporary file beside the target: its name with
//      ".~<host name>-<process id>" appended (and "-<n>" while such a file exists), which no
//      file of the program's own has
//   2. the temporary file is synced and closed
//   3. FileSystem::Replace puts it in the target's place in one step
//   4. the folder is synced, so that the new name outlives a power cut
//
// Contract: a failure in steps 1 to 3 removes the temporary file and leaves the target as it
// was; the result names the step. A failing step 4 leaves the new file in place (the rename is
// done and cannot be taken back) and is reported all the same, since the file may not outlive a
// power cut. After a replace, the temporary files of the same name that a killed process of
// this machine left behind are removed (those of processes still running, and of other
// machines on a network drive, stay). A target that exists and is no regular file (a device, a pipe: its attributes have
// neither kArchive nor kDirectory) cannot be replaced and is written into directly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.hpp"

namespace termello::platform {

enum class ReplaceStep {
  kNone,    // done
  kCreate,  // the temporary file could not be made (folder missing or not writable)
  kWrite,   // a write failed or stopped short (disk full)
  kCommit,  // its sync, its close or the replace failed (a read-only target)
  kFolder,  // the new file is in place, the folder's commit failed
};

struct ReplaceResult {
  ReplaceStep failed = ReplaceStep::kNone;
  DosError error = dos::kOk;
  bool ok() const { return failed == ReplaceStep::kNone; }
};

// The temporary name for `name` (step 1), free on `fs` at the time of asking.
std::string TemporaryNameFor(const FileSystem& fs, std::string_view name);
// The name of this machine as temporary names carry it.
std::string HostNameForTemporaryFiles();

// Steps 1 to 4 for `bytes`.
[[nodiscard]] ReplaceResult ReplaceWhole(FileSystem& fs, std::string_view name, std::string_view bytes);

// The same replace for bytes that come in pieces, so that a large file is never held whole:
// each Write goes on at the end of the temporary file (made at the first Write, or at Commit
// when nothing was written), Commit does steps 2 to 4. The contract of ReplaceWhole holds: a
// failed Write, a failed Commit and a writer let go without a Commit remove the temporary file
// and leave the target as it was. After a failure every further call reports it again.
class WholeFileWriter {
 public:
  WholeFileWriter(FileSystem& fs, std::string_view name);
  ~WholeFileWriter();
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;

  [[nodiscard]] ReplaceResult Write(std::string_view bytes);
  [[nodiscard]] ReplaceResult Commit();

 private:
  ReplaceResult Begin();
  ReplaceResult Fail(ReplaceResult r);

  FileSystem& fs_;
  std::string name_;
  std::string temporary_;  // empty for a device or pipe written into directly
  std::unique_ptr<File> file_;
  std::uint64_t written_ = 0;
  ReplaceResult failed_;
  bool committed_ = false;
};

// Whether ReplaceWhole could make its temporary file and replace the target, told before the
// bytes are known (a file whose contents the user is still being asked for): the temporary file
// is made and removed again, and a read-only target is refused (kCommit) as Replace refuses it.
[[nodiscard]] ReplaceResult CanReplaceWhole(FileSystem& fs, std::string_view name);

}  // namespace termello::platform
