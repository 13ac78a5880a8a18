// MemoryFileSystem: a complete file system in memory with the semantics of PosixFileSystem, for
// tests of everything that stores files (the engine, the shell's text files).
//
// The same rules as the real one: names resolved without regard to case (exact spelling first,
// then the first match in byte order), "\" and a drive prefix accepted; directories and a current
// directory (starting at "/"); read-only is the only attribute kept (regular files report
// kArchive, hidden/system/archive are accepted and ignored); file times in DOS form, set from
// TheClock() when a file is created or written; a read-only file cannot be written, created over
// or removed; Rename never replaces an existing file, Replace does (not a
// read-only one or a folder); a file opened for reading refuses writes and
// one opened for writing refuses reads; a closed file refuses everything (kInvalidHandle);
// SyncDirectory checks that the folder exists and has nothing else to do. Locks are modelled as
// open-file-description locks: every File object is its own owner, locks of one owner never
// conflict with each other, closing or destroying the File drops its locks. A removed file stays
// usable through the File objects that have it open, as on POSIX.
//
// Test controls: directories and whole files can be made and read directly, the free-space
// figures (or a failure of them) can be set, and a capacity can be set beyond which writes run
// out of space (short count, then kDiskFull). No file grows beyond 256 MiB (kDiskFull).
#pragma once

#include <memory>
#include <optional>

#include "platform/file_system.hpp"

namespace termello::platform {

class MemoryFileSystem final : public FileSystem {
 public:
  static constexpr std::uint64_t kMaxFileSize = 256u * 1024u * 1024u;

  MemoryFileSystem();
  ~MemoryFileSystem() override;
  MemoryFileSystem(const MemoryFileSystem&) = delete;
  MemoryFileSystem& operator=(const MemoryFileSystem&) = delete;

  std::string Resolve(std::string_view dosName) const override;
  DosResult<std::unique_ptr<File>> Open(std::string_view name, OpenMode mode) override;
  DosResult<std::unique_ptr<File>> Create(std::string_view name) override;
  bool Exists(std::string_view name) const override;
  bool DirectoryExists(std::string_view name) const override;
  bool ExistsAsWritten(std::string_view name) const override;
  DosError Remove(std::string_view name) override;
  DosError Rename(std::string_view from, std::string_view to) override;
  DosError Replace(std::string_view from, std::string_view to) override;
  DosError SyncDirectory(std::string_view name) override;
  DosResult<std::uint8_t> GetAttributes(std::string_view name) const override;
  DosError SetAttributes(std::string_view name, std::uint8_t attributes) override;
  DosResult<DosFileTime> GetFileTime(std::string_view name) const override;
  DosError SetFileTime(std::string_view name, DosFileTime t) override;
  DosResult<std::vector<DirEntry>> List(std::string_view dir) const override;
  std::string CurrentDirectory() const override;
  DosError ChangeDirectory(std::string_view dir) override;
  DosResult<DiskSpace> FreeSpace() const override;
  DosResult<FileIdentity> IdentityOf(std::string_view name) const override;

  // Test set-up: the disk is laid out exactly as named. These names are host paths ("/" only,
  // absolute or relative to the current directory) taken as they stand, not resolved, so that a
  // test can make "data.dat" beside "DATA.DAT".
  [[nodiscard]] DosError MakeDirectory(std::string_view path);  // the parent must exist
  // Test set-up: fails only where the folder is missing, which the test then shows.
  DosError WriteFile(std::string_view path, std::string_view bytes);  // creates or replaces
  // Inspection: the contents of a file by its DOS name, nothing when there is none.
  std::optional<std::string> ReadFile(std::string_view name) const;
  void SetFreeSpace(const DiskSpace& space);
  void SetFreeSpaceError(DosError error);  // kOk: report the figures again
  // Total bytes all files may hold; nullopt = no limit. With a capacity FreeSpace reports the
  // room left in clusters of the figures set.
  void SetCapacity(std::optional<std::uint64_t> bytes);

  struct Volume;  // shared with the open files

 private:
  std::string Absolute(std::string_view hostPath) const;  // "." and ".." applied
  [[nodiscard]] DosResult<std::unique_ptr<File>> CreateAt(const std::string& path);
  std::shared_ptr<Volume> volume_;
  std::string cwd_ = "/";
};

}  // namespace termello::platform
