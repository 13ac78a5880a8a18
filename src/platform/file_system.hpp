// Files with DOS names. Every name the program uses goes through Resolve: a drive prefix "X:" is
// dropped, "\" is a separator like "/", and each path component is taken as written when it
// exists so; only a component that does not exist as written is matched without regard to case,
// within its one folder (a name typed in another case, as DOS users do). Where two names differ
// only in case, the one written wins.
// Implementations: PosixFileSystem (the real one); the test doubles in tests/support are
// MemoryFileSystem and FaultyFileSystem (a wrapper that fails, cuts or drops writes to simulate
// faults and crashes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_error.hpp"

namespace termello::platform {

enum class OpenMode { kRead, kWrite, kReadWrite };

// DOS attribute bits.
namespace attr {
inline constexpr std::uint8_t kReadOnly = 0x01;
inline constexpr std::uint8_t kHidden = 0x02;
inline constexpr std::uint8_t kSystem = 0x04;
inline constexpr std::uint8_t kDirectory = 0x10;
inline constexpr std::uint8_t kArchive = 0x20;
}  // namespace attr

// File date and time in the packed DOS form (date: yyyyyyym mmmddddd from 1980; time:
// hhhhhmmm mmmsssss, seconds / 2).
struct DosFileTime {
  std::uint16_t date = 0;
  std::uint16_t time = 0;
  bool operator==(const DosFileTime&) const = default;
};

struct DirEntry {
  std::string name;  // in the program's spelling (dos_name.hpp ProgramSpelling)
  bool isDirectory = false;
  std::uint64_t size = 0;
};

// Figures of DOS function 36h for the drive of the current directory.
// Which file a name or an open file is (device and inode): a file renamed keeps it, a file
// made anew under the old name gets another one. Only compared, never shown.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct DiskSpace {
  std::uint32_t sectorsPerCluster = 0;
  std::uint32_t freeClusters = 0;
  std::uint32_t bytesPerSector = 0;
  std::uint32_t totalClusters = 0;
};

// Bytes of a file seen in memory, from File::MapForReading. Bytes() stays valid, and as long, while
// the view lives. A file that someone cuts shorter while a view of it lives does not end the
// program: the bytes it lost read as zeros from then on and Cut() turns true, so a reader that
// asks Cut() after its reading knows that what it read was not all the file's.
class FileView {
 public:
  virtual ~FileView() = default;
  virtual std::span<const std::uint8_t> Bytes() const = 0;
  virtual bool Cut() const = 0;
};

// A view of bytes read into memory of its own (for files that are not in the system's cache).
std::unique_ptr<FileView> CopiedView(std::vector<std::uint8_t> bytes);

// One open file. Positional reads and writes; a short read means end of file.
// Close reports what the system says when the file is let go: on a network drive a write that
// could not be stored is often told only there, so whoever wrote the file closes it and checks.
// After Close every call fails with kInvalidHandle (a second Close does nothing and reports
// kOk); a file not closed is closed by its destructor, and any failure then goes unheard.
class File {
 public:
  virtual ~File() = default;
  [[nodiscard]] virtual DosResult<std::size_t> ReadAt(std::uint64_t offset, void* buf, std::size_t n) = 0;
  [[nodiscard]] virtual DosResult<std::size_t> WriteAt(std::uint64_t offset, const void* buf, std::size_t n) = 0;
  [[nodiscard]] virtual DosResult<std::uint64_t> Size() = 0;
  [[nodiscard]] virtual DosError Truncate(std::uint64_t size) = 0;
  [[nodiscard]] virtual DosError Sync() = 0;  // DOS commit
  // Starts the commit without waiting for it (kOk); the next Sync waits for it and reports how
  // it went, and nothing is written to the file in between. So the commits of several files run
  // at the same time (SyncTogether). kInvalidFunction: nothing began, Sync does all the work.
  [[nodiscard]] virtual DosError BeginSync() { return dos::kInvalidFunction; }
  // Starts writing the file's changed bytes out without waiting: nothing is durable before its
  // Sync, but several files started before their Syncs reach the disk in one go.
  virtual void StartWriteBack() {}
  [[nodiscard]] virtual DosError Close() = 0;
  // Exclusive byte-range locks held by this open file description (OFD locks): they exclude
  // other processes and other descriptors of this process; closing another descriptor of the
  // same file never drops them. Lock does not wait: kLockViolation when held elsewhere.
  // Regions may lie beyond the end of the file.
  [[nodiscard]] virtual DosError Lock(std::uint64_t offset, std::uint64_t length) = 0;
  [[nodiscard]] virtual DosError Unlock(std::uint64_t offset, std::uint64_t length) = 0;
  // True when another open file description holds a lock that overlaps the region.
  virtual bool IsLockedElsewhere(std::uint64_t offset, std::uint64_t length) = 0;
  // The resolved name the file was opened under.
  virtual const std::string& Name() const = 0;
  // Which file this is; kInvalidFunction where the file system cannot tell.
  [[nodiscard]] virtual DosResult<FileIdentity> Identity() { return DosResult<FileIdentity>::Fail(dos::kInvalidFunction); }
  // The bytes [offset, offset + n) seen read-only in memory: without a copy where the file system
  // maps files, so that a long read of a file the system has cached costs no copy and no fresh
  // memory. As many bytes as the file holds there (fewer at its end, as a short read), and what
  // a read would give: a file seen through a wrapper that changes what reads give is not
  // mappable. kInvalidFunction where it is not (a device, a pipe, a double, a wrapper): the
  // caller then reads instead.
  [[nodiscard]] virtual DosResult<std::unique_ptr<FileView>> MapForReading(std::uint64_t offset, std::size_t n) {
    (void)offset;
    (void)n;
    return DosResult<std::unique_ptr<FileView>>::Fail(dos::kInvalidFunction);
  }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Host path of a DOS name (see the file comment). Components that do not exist keep the
  // spelling given, so a new file is created as the program names it.
  virtual std::string Resolve(std::string_view dosName) const = 0;
  // Opens an existing file; kFileNotFound / kPathNotFound / kAccessDenied on failure.
  [[nodiscard]] virtual DosResult<std::unique_ptr<File>> Open(std::string_view name, OpenMode mode) = 0;
  // Creates a file, or truncates an existing one, for reading and writing.
  [[nodiscard]] virtual DosResult<std::unique_ptr<File>> Create(std::string_view name) = 0;
  // Creates a file that must not exist yet: kFileExists when it does, so that two processes
  // making the same file never empty what the other has begun to write. Doubles that serve one
  // process may test and create in two steps, as here.
  [[nodiscard]] virtual DosResult<std::unique_ptr<File>> CreateNew(std::string_view name) {
    if (Exists(name)) return DosResult<std::unique_ptr<File>>::Fail(dos::kFileExists);
    return Create(name);
  }
  virtual bool Exists(std::string_view name) const = 0;            // a file, not a directory
  virtual bool DirectoryExists(std::string_view name) const = 0;
  // A file under the last component exactly as written (the folders on the way found as
  // Resolve finds them). For the names the program makes itself, in its own spelling, beside a
  // file it has found: a missing one is told by one look-up, without reading the folder.
  virtual bool ExistsAsWritten(std::string_view name) const { return Exists(name); }
  [[nodiscard]] virtual DosError Remove(std::string_view name) = 0;
  [[nodiscard]] virtual DosError Rename(std::string_view from, std::string_view to) = 0;
  // Puts the file `from` in the place of the file `to` in one step (POSIX rename(2)): whoever
  // looks finds the old `to` or the new one, never none, and a kill in between changes nothing.
  // A missing `to` is made. Refused with kAccessDenied when `to` is read-only or not a regular
  // file (a directory, a device, a pipe: those are written to, never replaced).
  [[nodiscard]] virtual DosError Replace(std::string_view from, std::string_view to) = 0;
  // Commits the directory that holds `name` (a file in it, present or not): the files created,
  // removed and renamed in it so far stay so after a power cut, as a file's contents do after
  // its Sync. kPathNotFound when that directory does not exist.
  [[nodiscard]] virtual DosError SyncDirectory(std::string_view name) = 0;
  [[nodiscard]] virtual DosResult<std::uint8_t> GetAttributes(std::string_view name) const = 0;
  [[nodiscard]] virtual DosError SetAttributes(std::string_view name, std::uint8_t attributes) = 0;
  [[nodiscard]] virtual DosResult<DosFileTime> GetFileTime(std::string_view name) const = 0;
  [[nodiscard]] virtual DosError SetFileTime(std::string_view name, DosFileTime t) = 0;
  // Entries of a directory ("" = the current one), without "." and "..".
  [[nodiscard]] virtual DosResult<std::vector<DirEntry>> List(std::string_view dir) const = 0;
  // The current directory as an absolute path, in the program's spelling.
  virtual std::string CurrentDirectory() const = 0;
  [[nodiscard]] virtual DosError ChangeDirectory(std::string_view dir) = 0;
  [[nodiscard]] virtual DosResult<DiskSpace> FreeSpace() const = 0;
  // Which file the name stands for now; kInvalidFunction where the file system cannot tell.
  [[nodiscard]] virtual DosResult<FileIdentity> IdentityOf(std::string_view name) const {
    (void)name;
    return DosResult<FileIdentity>::Fail(dos::kInvalidFunction);
  }
};

// Commits the files (null ones skipped) at the same time: every one but the last begins its
// commit, the last commits, then the others are waited for (or, where nothing began, commit
// then), so that the whole waits about once instead of once per file where the commits can
// overlap. Every file is committed whatever the others report; the result is the first
// failure in the order given, or kOk. After a failure, or a power cut while it runs, each file
// may have kept or lost what was written since its last commit, independently of the others.
[[nodiscard]] DosError SyncTogether(std::span<File* const> files);

// The process-wide file system the program runs on (the real one unless a test replaced it).
FileSystem& Files();
// Replaces the process-wide file system (tests); nullptr restores the real one.
void SetFiles(FileSystem* fs);

}  // namespace termello::platform
