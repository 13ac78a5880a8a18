// The real file system: DOS names on POSIX files.
//
// Contract beyond FileSystem:
// - Names are resolved as dos_name.hpp says; relative names stay relative to the process's
//   current directory.
// - Files are opened with O_CLOEXEC. A file opened for reading is opened read-write underneath
//   when the process may write it, so that its locks can be exclusive (POSIX grants a write lock
//   only on a writable descriptor); writes through it are refused all the same (kAccessDenied),
//   as are reads through a file opened for writing only. On a file the
//   process may not write, a lock is a shared lock: it still excludes every exclusive one.
// - Close gives back what close(2) reports (a network file system reports a write-back failure
//   there). SyncDirectory opens the folder read-only and commits it with fsync(2); a file system
//   that cannot commit a directory (EINVAL) counts as done.
// - MapForReading maps the file (mapped_file.hpp): a file cut shorter under the view reads as
//   zeros where it lost bytes and says Cut(), instead of ending the program.
// - Locks are open-file-description locks (F_OFD_SETLK, non-blocking): they exclude other
//   processes and other File objects of this process, also on NFS and SMB mounts.
// - Attributes: read-only is the missing owner write bit; directories report kDirectory; regular
//   files report kArchive, devices and pipes neither. Hidden, system and archive cannot be kept
//   on a POSIX file: setting them is accepted and ignored.
// - DOS semantics that POSIX lacks are enforced here: a read-only file cannot be opened for
//   writing, created over or removed (kAccessDenied, also for root), and Rename does not replace
//   an existing file (kAccessDenied).
// - FreeSpace reports statvfs of the current directory in DOS 36h figures: 512-byte sectors,
//   f_frsize / 512 sectors per cluster, and cluster counts clipped so that clusters × bytes per
//   cluster fits a signed 32-bit figure.
#pragma once

#include "platform/file_system.hpp"

namespace termello::platform {

// Where a file's commit begun early (File::BeginSync) runs on a thread of its own. On a local
// disk commits queue up at the device's cache flush: two at once took as long as two in a row,
// and the thread cost about 50 us per commit, so there BeginSync leaves the work to Sync. On a
// network file system (NFS, SMB, 9P, FUSE and the like) a commit is a round trip to the server,
// and the round trips of several files overlap.
enum class CommitOverlap { kOnNetworkFileSystems, kAlways };

class PosixFileSystem final : public FileSystem {
 public:
  explicit PosixFileSystem(CommitOverlap overlap = CommitOverlap::kOnNetworkFileSystems) : overlap_(overlap) {}
  std::string Resolve(std::string_view dosName) const override;
  DosResult<std::unique_ptr<File>> Open(std::string_view name, OpenMode mode) override;
  DosResult<std::unique_ptr<File>> Create(std::string_view name) override;
  DosResult<std::unique_ptr<File>> CreateNew(std::string_view name) override;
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

 private:
  DosResult<std::unique_ptr<File>> OpenFd(const std::string& path, int flags, bool mayRead, bool mayWrite,
                                          bool writableFd) const;
  CommitOverlap overlap_;
};

// DOS 36h figures from statvfs values (split out so that the clipping can be tested).
DiskSpace DiskSpaceFromStatvfs(std::uint64_t fragmentSize, std::uint64_t totalFragments,
                               std::uint64_t freeFragments);

}  // namespace termello::platform
