// PosixFileSystem and its open file: DOS files on POSIX calls. errno becomes a DOS code here and
// nowhere else.
#include "platform/posix_file_system.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <iterator>
#include <system_error>
#include <thread>

#include "platform/cp437.hpp"
#include "platform/disk_space.hpp"
#include "platform/dos_file_time.hpp"
#include "platform/dos_name.hpp"
#include "platform/local_time.hpp"
#include "platform/mapped_file.hpp"

namespace termello::platform {

namespace {

// An empty path stands for the current directory, but the system calls reject an empty string, so
// it becomes ".".
std::string HostDir(const std::string& dir) { return dir.empty() ? std::string(".") : dir; }

// The parent directory of a resolved path, for telling "file not found" from "path not found".
std::string ParentOf(const std::string& path) {
  // Works on the text alone: "a/b" gives "a", "/x" gives "/", and a bare "x" gives ".".
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// DOS reports a missing directory on the way as "path not found", a missing last component as
// "file not found"; POSIX says ENOENT for both.
DosError MissingError(const std::string& path, int err) {
  // err is passed in as a value because the stat inside IsDirectory may overwrite errno. For
  // "nodir/x" the parent "nodir" is missing, which gives path not found; for "x" the parent "."
  // exists, so the ordinary mapping applies.
  if (err == ENOENT && !IsDirectory(ParentOf(path))) return dos::kPathNotFound;
  return DosErrorFromErrno(err);
}

// The owner's write bit plays the part of the DOS read-only attribute. It is tested explicitly,
// because the system's own permission check does not stop a privileged user.
bool WritableByOwner(const struct stat& st) { return (st.st_mode & S_IWUSR) != 0; }

// The system spells names in UTF-8, the program in CP437 (what the user typed, converted): a
// name on disk matches in either spelling, so "J\x81rgen" finds the directory "Jürgen".
bool SameHostName(std::string_view candidate, std::string_view dosName) {
  if (SameDosName(candidate, dosName)) return true;
  // The UTF-8 conversion can only matter when both names hold non-ASCII bytes; otherwise the
  // comparison above has already decided.
  if (AllAscii(candidate) || AllAscii(dosName)) return false;
  return SameDosName(Utf8ToCp437(candidate), dosName);
}

// Finds the spelling on disk of one path component, from cheap to costly: the name as given, its
// UTF-8 form, then a scan of the directory. An exact match therefore wins over one that differs
// only in case. Returns nullopt when nothing matches or the directory cannot be read.
std::optional<std::string> LookupComponent(const std::string& dir, std::string_view name) {
  const std::string host = HostDir(dir);
  // The prefix stays empty for the current directory and gains no second slash after "/", so "/"
  // with "etc" is looked up as "/etc".
  const std::string prefix = dir.empty() ? std::string() : (dir.back() == '/' ? dir : dir + "/");
  struct stat st {};
  // lstat rather than stat, so that a symbolic link whose target is missing still counts as an
  // existing name.
  if (::lstat((prefix + std::string(name)).c_str(), &st) == 0) return std::string(name);
  if (!AllAscii(name)) {
    const std::string utf8 = Cp437ToUtf8(name);
    if (::lstat((prefix + utf8).c_str(), &st) == 0) return utf8;
  }
  DIR* d = ::opendir(host.c_str());
  if (d == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view candidate(e->d_name);
    if (candidate == "." || candidate == "..") continue;
    if (!SameHostName(candidate, name)) continue;
    // Several names may match, and readdir gives them in no fixed order. Keeping the bytewise
    // smallest makes the choice repeatable: of "foo" and "Foo", "Foo" wins.
    if (!best || candidate < *best) best = std::string(candidate);
  }
  ::closedir(d);
  return best;
}

// Converts a lock region to a struct flock; false when it does not fit off_t.
bool Region(std::uint64_t offset, std::uint64_t length, short type, struct flock& fl) {
  constexpr std::uint64_t kMax = static_cast<std::uint64_t>(LLONG_MAX);
  // Subtracting instead of adding keeps the test itself from overflowing: offset + length could
  // wrap around 64 bits, while kMax - offset cannot go below zero after the first test.
  if (offset > kMax || length > kMax - offset) return false;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;  // required for OFD locks
  return true;
}

class PosixFile final : public File {
 public:
  PosixFile(int fd, std::string name, bool mayRead, bool mayWrite, bool writableFd, bool overlapCommits)
      : fd_(fd), name_(std::move(name)), mayRead_(mayRead), mayWrite_(mayWrite),
        writableFd_(writableFd), overlapCommits_(overlapCommits) {}
  ~PosixFile() override {
    if (committing_.joinable()) committing_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  DosResult<std::size_t> ReadAt(std::uint64_t offset, void* buf, std::size_t n) override {
    // The mode is checked here because the descriptor may allow more than the program asked for.
    if (!mayRead_) return DosResult<std::size_t>::Fail(dos::kAccessDenied);
    auto* p = static_cast<char*>(buf);
    std::size_t done = 0;
    // pread may deliver less than requested, so the loop goes on until the buffer is full or the
    // file ends. A count below n thus means end of file, and 0 means offset was already there. The
    // descriptor's own position is not used.
    while (done < n) {
      const ssize_t r = ::pread(fd_, p + done, n - done, static_cast<off_t>(offset + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        return DosResult<std::size_t>::Fail(DosErrorFromErrno(errno));
      }
      if (r == 0) break;  // end of file
      done += static_cast<std::size_t>(r);
    }
    return DosResult<std::size_t>::Of(done);
  }

  DosResult<std::size_t> WriteAt(std::uint64_t offset, const void* buf, std::size_t n) override {
    if (!mayWrite_) return DosResult<std::size_t>::Fail(dos::kAccessDenied);
    const auto* p = static_cast<const char*>(buf);
    std::size_t done = 0;
    while (done < n) {
      const ssize_t r = ::pwrite(fd_, p + done, n - done, static_cast<off_t>(offset + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        // What reached the disk before it filled is reported as a short count, as DOS does.
        if (done > 0) break;
        // Reached only when nothing was written at all; after partial progress the loop has
        // already ended with the short count.
        return DosResult<std::size_t>::Fail(DosErrorFromErrno(errno));
      }
      done += static_cast<std::size_t>(r);
    }
    return DosResult<std::size_t>::Of(done);
  }

  DosResult<std::unique_ptr<FileView>> MapForReading(std::uint64_t offset, std::size_t n) override {
    if (!mayRead_) return DosResult<std::unique_ptr<FileView>>::Fail(dos::kAccessDenied);
    if (fd_ < 0) return DosResult<std::unique_ptr<FileView>>::Fail(dos::kInvalidHandle);
    std::unique_ptr<FileView> view = MapFile(fd_, offset, n);
    if (view == nullptr) return DosResult<std::unique_ptr<FileView>>::Fail(dos::kInvalidFunction);
    return DosResult<std::unique_ptr<FileView>>::Of(std::move(view));
  }

  DosResult<std::uint64_t> Size() override {
    // Asked from the system on each call, so growth caused by another process is seen.
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return DosResult<std::uint64_t>::Fail(DosErrorFromErrno(errno));
    return DosResult<std::uint64_t>::Of(static_cast<std::uint64_t>(st.st_size));
  }

  DosError Truncate(std::uint64_t size) override {
    if (!mayWrite_) return dos::kAccessDenied;
    // Checked before the cast, since a larger value would turn negative as off_t. A size beyond
    // the present end extends the file, and the new part reads as zeros.
    if (size > static_cast<std::uint64_t>(LLONG_MAX)) return dos::kDiskFull;
    while (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
      if (errno != EINTR) return DosErrorFromErrno(errno);
    }
    return dos::kOk;
  }

  DosError Sync() override {
    if (committing_.joinable()) {
      committing_.join();
      return committed_;
    }
    return SyncNow(fd_);
  }

  // A commit call covers one descriptor (syncfs would wait for the whole file system), so the
  // commit runs on a thread of its own until Sync joins it (see CommitOverlap).
  DosError BeginSync() override {
    if (committing_.joinable()) return dos::kOk;
    if (!overlapCommits_ || fd_ < 0) return dos::kInvalidFunction;
    try {
      committing_ = std::thread([this, fd = fd_] { committed_ = SyncNow(fd); });
    } catch (const std::system_error&) {
      return dos::kInvalidFunction;  // no thread to be had: the Sync that follows commits
    }
    return dos::kOk;
  }

  void StartWriteBack() override {
#if defined(__linux__)
    // Only a hint: a failure leaves the writing to the Sync that follows.
    (void)::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
  }

  DosError Close() override {
    if (committing_.joinable()) committing_.join();  // a commit begun and never waited for
    if (fd_ < 0) return dos::kOk;
    const int fd = fd_;
    fd_ = -1;  // released whatever close says: closing again could hit another file's number
    // EINTR leaves the descriptor closed on Linux; what it might have reported is lost with it.
    if (::close(fd) != 0 && errno != EINTR) return DosErrorFromErrno(errno);
    return dos::kOk;
  }

  DosError Lock(std::uint64_t offset, std::uint64_t length) override {
    // A length of 0 must not reach fcntl, where it means "up to the end of the file, however far
    // it grows" and not an empty region. Unlock and IsLockedElsewhere leave early for the same
    // reason.
    if (length == 0) return dos::kOk;
    struct flock fl;
    // An exclusive lock needs a descriptor open for writing. On a read-only one a shared lock is
    // taken, which still keeps others from locking the region exclusively.
    if (!Region(offset, length, writableFd_ ? F_WRLCK : F_RDLCK, fl)) return dos::kInvalidFunction;
    // Open file description locks belong to this open, not to the process: two PosixFile objects
    // on the same file conflict even within one process, and closing one does not drop the locks
    // of the other. F_OFD_SETLK does not wait; a conflict comes back at once as EAGAIN or EACCES.
    while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EACCES) return dos::kLockViolation;
      return DosErrorFromErrno(errno);
    }
    return dos::kOk;
  }

  DosError Unlock(std::uint64_t offset, std::uint64_t length) override {
    if (length == 0) return dos::kOk;
    struct flock fl;
    if (!Region(offset, length, F_UNLCK, fl)) return dos::kInvalidFunction;
    while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
      if (errno != EINTR) return DosErrorFromErrno(errno);
    }
    return dos::kOk;
  }

  bool IsLockedElsewhere(std::uint64_t offset, std::uint64_t length) override {
    if (length == 0) return false;
    struct flock fl;
    // Asking about a write lock finds shared and exclusive locks alike. A region that does not fit
    // off_t is reported as not locked, since Lock could not have locked it either.
    if (!Region(offset, length, F_WRLCK, fl)) return false;
    if (::fcntl(fd_, F_OFD_GETLK, &fl) != 0) return false;
    // The kernel overwrites fl: l_type becomes F_UNLCK when the lock could be granted, otherwise
    // fl describes the lock in the way. Locks held through this same open never conflict, so they
    // do not count.
    return fl.l_type != F_UNLCK;
  }

  const std::string& Name() const override { return name_; }

  DosResult<FileIdentity> Identity() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return DosResult<FileIdentity>::Fail(DosErrorFromErrno(errno));
    return DosResult<FileIdentity>::Of({static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)});
  }

 private:
  static DosError SyncNow(int fd) {
    while (::fsync(fd) != 0) {
      if (errno == EINVAL || errno == EROFS) return dos::kOk;  // nothing to commit (special file)
      if (errno != EINTR) return DosErrorFromErrno(errno);
    }
    return dos::kOk;
  }

  int fd_;
  std::string name_;
  bool mayRead_;
  bool mayWrite_;
  bool writableFd_;
  bool overlapCommits_;
  std::thread committing_;  // the commit BeginSync started, until Sync waits for it
  DosError committed_ = dos::kOk;
};

// Network file systems by their statfs(2) type: NFS, SMB, CIFS, SMB2, 9P, FUSE, Ceph, AFS.
bool OnNetworkFileSystem(int fd) {
  constexpr unsigned long kTypes[] = {0x6969, 0x517B, 0xFF534D42, 0xFE534D42, 0x01021997, 0x65735546, 0x00C36400,
                                      0x5346414F};
  struct statfs fs {};
  if (::fstatfs(fd, &fs) != 0) return false;
  const auto type = static_cast<unsigned long>(fs.f_type) & 0xFFFFFFFFul;
  return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

}  // namespace

DosResult<std::unique_ptr<File>> PosixFileSystem::OpenFd(const std::string& path, int flags, bool mayRead,
                                                         bool mayWrite, bool writableFd) const {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return DosResult<std::unique_ptr<File>>::Fail(MissingError(path, errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const DosError e = S_ISDIR(st.st_mode) ? dos::kAccessDenied : DosErrorFromErrno(errno);
    ::close(fd);
    return DosResult<std::unique_ptr<File>>::Fail(e);
  }
  const bool overlap = overlap_ == CommitOverlap::kAlways || OnNetworkFileSystem(fd);
  return DosResult<std::unique_ptr<File>>::Of(
      std::make_unique<PosixFile>(fd, path, mayRead, mayWrite, writableFd, overlap));
}

namespace {

// The name as Resolve gives it when every component exists as written: host separators, no
// empty component (as ResolveDosName joins them). Only for names in ASCII: the walk over the
// components tries a name's UTF-8 spelling too.
std::string AsWritten(std::string_view dosName) {
  const std::string path = HostSeparators(dosName);
  std::string out;
  out.reserve(path.size());
  for (const char c : path)
    if (c != '/' || out.empty() || out.back() != '/') out += c;
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

bool MayBeAsWritten(const std::string& written) { return !written.empty() && AllAscii(written); }

// The resolved name and what stat(2) says of it, in one call where the name exists as written: a
// path that stat finds has every component as written, which is what Resolve finds first.
bool StatResolved(const PosixFileSystem& fs, std::string_view name, std::string& path, struct stat& st) {
  path = AsWritten(name);
  if (MayBeAsWritten(path) && ::stat(path.c_str(), &st) == 0) return true;
  path = fs.Resolve(name);
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string PosixFileSystem::Resolve(std::string_view dosName) const {
  // A path of several components that exists exactly as written (the program's own names, most
  // names typed or given by a script) is told by one look-up of the whole path instead of one
  // per component; a single component is one look-up either way.
  std::string written = AsWritten(dosName);
  struct stat st {};
  if (MayBeAsWritten(written) && written.find('/') != std::string::npos && ::lstat(written.c_str(), &st) == 0)
    return written;
  return ResolveDosName(dosName, LookupComponent, HostSpelling);
}

DosResult<std::unique_ptr<File>> PosixFileSystem::Open(std::string_view name, OpenMode mode) {
  // Only a write is refused on a read-only file: a read asks nothing before it opens.
  std::string path;
  struct stat st {};
  if (mode == OpenMode::kRead) {
    path = Resolve(name);
  } else if (StatResolved(*this, name, path, st) && S_ISREG(st.st_mode) && !WritableByOwner(st)) {
    return DosResult<std::unique_ptr<File>>::Fail(dos::kAccessDenied);
  }
  switch (mode) {
    case OpenMode::kRead: {
      // Read-write underneath only for exclusive locks: whatever refuses write access (a
      // read-only mount, permissions, a busy file, a share mode on a network drive) falls back.
      auto rw = OpenFd(path, O_RDWR, true, false, true);
      if (rw.ok() || rw.error == dos::kFileNotFound || rw.error == dos::kPathNotFound ||
          rw.error == dos::kTooManyOpenFiles)
        return rw;
      return OpenFd(path, O_RDONLY, true, false, false);
    }
    case OpenMode::kWrite:
      return OpenFd(path, O_WRONLY, false, true, true);
    case OpenMode::kReadWrite:
      return OpenFd(path, O_RDWR, true, true, true);
  }
  return DosResult<std::unique_ptr<File>>::Fail(dos::kInvalidAccessCode);
}

DosResult<std::unique_ptr<File>> PosixFileSystem::Create(std::string_view name) {
  const std::string path = Resolve(name);
  struct stat st {};
  // Checked before opening because O_TRUNC would empty a file whose read-only bit a privileged
  // user can override.
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !WritableByOwner(st))
    return DosResult<std::unique_ptr<File>>::Fail(dos::kAccessDenied);
  return OpenFd(path, O_RDWR | O_CREAT | O_TRUNC, true, true, true);
}

DosResult<std::unique_ptr<File>> PosixFileSystem::CreateNew(std::string_view name) {
  return OpenFd(Resolve(name), O_RDWR | O_CREAT | O_EXCL, true, true, true);
}

bool PosixFileSystem::Exists(std::string_view name) const {
  std::string path;
  struct stat st {};
  return StatResolved(*this, name, path, st) && !S_ISDIR(st.st_mode);
}

bool PosixFileSystem::ExistsAsWritten(std::string_view name) const {
  struct stat st {};
  return ::stat(ResolveLastAsWritten(name, LookupComponent, HostSpelling).c_str(), &st) == 0 &&
         !S_ISDIR(st.st_mode);
}

DosResult<FileIdentity> PosixFileSystem::IdentityOf(std::string_view name) const {
  std::string path;
  struct stat st {};
  if (!StatResolved(*this, name, path, st)) return DosResult<FileIdentity>::Fail(MissingError(path, errno));
  return DosResult<FileIdentity>::Of({static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)});
}

bool PosixFileSystem::DirectoryExists(std::string_view name) const {
  return IsDirectory(HostDir(Resolve(name)));  // "" is the current directory
}

DosError PosixFileSystem::Remove(std::string_view name) {
  const std::string path = Resolve(name);
  struct stat st {};
  // lstat looks at the link itself, as unlink does: removing a symbolic link leaves its target
  // alone, and a link to a directory is not refused as a directory.
  if (::lstat(path.c_str(), &st) != 0) return MissingError(path, errno);
  if (S_ISDIR(st.st_mode)) return dos::kAccessDenied;
  // unlink depends on the rights of the directory, not of the file, so without this test a
  // read-only file would be deleted.
  if (S_ISREG(st.st_mode) && !WritableByOwner(st)) return dos::kAccessDenied;
  if (::unlink(path.c_str()) != 0) return MissingError(path, errno);
  return dos::kOk;
}

DosError PosixFileSystem::Rename(std::string_view from, std::string_view to) {
  const std::string source = Resolve(from);
  std::string target = Resolve(to);
  struct stat st {};
  if (::lstat(source.c_str(), &st) != 0) return MissingError(source, errno);
  if (::lstat(target.c_str(), &st) == 0) {
    // Both names exist. Different resolved paths mean another entry is in the way; equal ones mean
    // that source and target differ at most in spelling.
    if (target != source) return dos::kAccessDenied;  // DOS never replaces a file by renaming
    // Only the case changes: the new spelling is the one given for the last component.
    const std::string given = HostSeparators(to);
    const std::size_t slash = given.rfind('/');
    const std::string last = slash == std::string::npos ? given : given.substr(slash + 1);
    const std::size_t tslash = target.rfind('/');
    // The directory part keeps its spelling on disk and only the last component is replaced: with
    // "dir/foo" on disk, renaming it to "DIR/FOO" gives the target "dir/FOO".
    target = (tslash == std::string::npos ? std::string() : target.substr(0, tslash + 1)) + last;
    if (target == source) return dos::kOk;
  }
  // Errors are judged by the target's path, as the source was found above; a missing target
  // directory therefore gives path not found.
  if (::rename(source.c_str(), target.c_str()) != 0) return MissingError(target, errno);
  return dos::kOk;
}

DosError PosixFileSystem::Replace(std::string_view from, std::string_view to) {
  const std::string source = Resolve(from);
  const std::string target = Resolve(to);
  struct stat st {};
  if (::lstat(source.c_str(), &st) != 0) return MissingError(source, errno);
  if (!S_ISREG(st.st_mode)) return dos::kAccessDenied;
  if (::stat(target.c_str(), &st) == 0) {
    // rename(2) would put a file where a device or a folder was, and over a read-only file,
    // which DOS never lets one create over.
    if (!S_ISREG(st.st_mode) || !WritableByOwner(st)) return dos::kAccessDenied;
  }
  if (::rename(source.c_str(), target.c_str()) != 0) return MissingError(target, errno);
  return dos::kOk;
}

DosError PosixFileSystem::SyncDirectory(std::string_view name) {
  // Takes the name of a file and syncs the directory that holds it. File::Sync commits a file's
  // contents; its entry after a create, rename or remove needs this separate step.
  const std::string dir = ParentOf(Resolve(name));
  int fd;
  do {
    fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? dos::kPathNotFound : DosErrorFromErrno(errno);
  DosError result = dos::kOk;
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    // A file system that cannot commit a directory keeps its entries by its own rules.
    if (errno != EINVAL && errno != EROFS) result = DosErrorFromErrno(errno);
    break;
  }
  // A failing close is reported only when fsync brought no error, so the earlier cause is not
  // overwritten.
  if (::close(fd) != 0 && errno != EINTR && result == dos::kOk) result = DosErrorFromErrno(errno);
  return result;
}

DosResult<std::uint8_t> PosixFileSystem::GetAttributes(std::string_view name) const {
  std::string path;
  struct stat st {};
  if (!StatResolved(*this, name, path, st)) return DosResult<std::uint8_t>::Fail(MissingError(path, errno));
  // A device or a pipe is neither: whoever replaces files whole must write into those.
  std::uint8_t a = S_ISDIR(st.st_mode) ? attr::kDirectory : S_ISREG(st.st_mode) ? attr::kArchive : 0;
  if (!WritableByOwner(st)) a |= attr::kReadOnly;
  return DosResult<std::uint8_t>::Of(a);
}

DosError PosixFileSystem::SetAttributes(std::string_view name, std::uint8_t attributes) {
  const std::string path = Resolve(name);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return MissingError(path, errno);
  // DOS refuses to make a file a directory or a volume label.
  if ((attributes & (attr::kDirectory | 0x08)) != 0) return dos::kAccessDenied;
  // The lower twelve bits are the permissions with set-id and sticky bits; the file type above
  // them must not go to chmod.
  mode_t mode = st.st_mode & 07777;
  if ((attributes & attr::kReadOnly) != 0) {
    // Read-only takes the write bit from everyone, but clearing it gives it back to the owner
    // alone: 0666 becomes 0444 and then 0644. Other attribute bits, such as archive, are accepted
    // without effect.
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  } else {
    mode |= S_IWUSR;
  }
  // chmod is skipped when nothing changes, so a file of another owner can still be given the
  // attributes it already has.
  if (mode != (st.st_mode & 07777) && ::chmod(path.c_str(), mode) != 0)
    return DosErrorFromErrno(errno);
  return dos::kOk;
}

DosResult<DosFileTime> PosixFileSystem::GetFileTime(std::string_view name) const {
  std::string path;
  struct stat st {};
  if (!StatResolved(*this, name, path, st)) return DosResult<DosFileTime>::Fail(MissingError(path, errno));
  std::tm tm {};
  const std::time_t t = st.st_mtim.tv_sec;
  if (::localtime_r(&t, &tm) == nullptr) return DosResult<DosFileTime>::Fail(dos::kGeneralFailure);
  return DosResult<DosFileTime>::Of(PackDosFileTime(DateTimeOf(tm)));
}

DosError PosixFileSystem::SetFileTime(std::string_view name, DosFileTime t) {
  const std::string path = Resolve(name);
  const DateTime dt = UnpackDosFileTime(t);
  const std::optional<std::time_t> when = TimeOfLocal(dt);  // local time as the clock shows it
  if (!when) return dos::kInvalidFunction;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = *when;
  times[1].tv_nsec = 0;
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) return MissingError(path, errno);
  return dos::kOk;
}

DosResult<std::vector<DirEntry>> PosixFileSystem::List(std::string_view dir) const {
  const std::string path = HostDir(Resolve(dir));
  DIR* d = ::opendir(path.c_str());
  if (d == nullptr) {
    const int err = errno;
    // Here the missing name is itself the directory, so ENOENT means path not found without a look
    // at the parent.
    return DosResult<std::vector<DirEntry>>::Fail(err == ENOENT || err == ENOTDIR
                                                      ? dos::kPathNotFound
                                                      : DosErrorFromErrno(err));
  }
  std::vector<DirEntry> out;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view n(e->d_name);
    if (n == "." || n == "..") continue;
    DirEntry entry;
    entry.name = ProgramSpelling(n);
    struct stat st {};
    const std::string full = (path.back() == '/' ? path : path + "/") + std::string(n);
    // An entry that stat cannot follow, such as a dangling link, is still listed and keeps the
    // initial size and type of DirEntry. The path is built from the name on disk, not from the
    // converted entry.name.
    if (::stat(full.c_str(), &st) == 0) {
      entry.isDirectory = S_ISDIR(st.st_mode);
      entry.size = entry.isDirectory ? 0 : static_cast<std::uint64_t>(st.st_size);
    }
    out.push_back(std::move(entry));
  }
  ::closedir(d);
  // readdir has no fixed order; sorting bytewise by the program's spelling makes the listing
  // repeatable.
  std::sort(out.begin(), out.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return DosResult<std::vector<DirEntry>>::Of(std::move(out));
}

std::string PosixFileSystem::CurrentDirectory() const {
  std::string buf(256, '\0');
  // ERANGE means the buffer is too small, so it doubles from 256 to 512, 1024 and so on. Any other
  // failure, such as a current directory that was deleted, gives "/".
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return "/";
    buf.resize(buf.size() * 2);
  }
  // Cuts off the unused zero bytes behind the path, which would otherwise remain part of the
  // string.
  buf.resize(std::strlen(buf.c_str()));
  return ProgramSpelling(buf);
}

DosError PosixFileSystem::ChangeDirectory(std::string_view dir) {
  const std::string path = HostDir(Resolve(dir));
  // Changes the directory of the whole process, so relative names, FreeSpace and programs started
  // later all follow it.
  if (::chdir(path.c_str()) != 0) {
    const int err = errno;
    return err == ENOENT || err == ENOTDIR ? dos::kPathNotFound : DosErrorFromErrno(err);
  }
  return dos::kOk;
}

DiskSpace DiskSpaceFromStatvfs(std::uint64_t fragmentSize, std::uint64_t totalFragments,
                               std::uint64_t freeFragments) {
  DiskSpace s;
  s.bytesPerSector = 512;
  // A fragment of 4096 bytes gives 8 sectors per cluster. The lower bound of 1 also keeps
  // bytesPerCluster from being zero in the divisions below.
  const std::uint64_t sectors = std::max<std::uint64_t>(1, fragmentSize / 512);
  s.sectorsPerCluster = static_cast<std::uint32_t>(std::min<std::uint64_t>(sectors, 1u << 16));
  const std::uint64_t bytesPerCluster = std::uint64_t{s.sectorsPerCluster} * s.bytesPerSector;
  // Clusters in fragment units of the same size: a fragment smaller than 512 bytes still counts
  // as one sector, so the counts are scaled by the bytes they hold.
  using Wide = unsigned __int128;  // fragments × bytes may exceed 64 bits on huge volumes
  // 1000 fragments of 256 bytes hold 256000 bytes, which makes 500 clusters of 512 bytes.
  const Wide total = Wide{totalFragments} * fragmentSize / bytesPerCluster;
  const Wide free = Wide{freeFragments} * fragmentSize / bytesPerCluster;
  // Caps the reported space just below 2 GiB, so that clusters times bytes still fits a signed
  // 32-bit number. With 4096-byte clusters the limit is 524287, and a volume of 1000000 such
  // clusters reports 524287. Total and free are capped separately, so a large volume can look
  // entirely free.
  const std::uint64_t limit = 2147483647u / bytesPerCluster;
  s.totalClusters = static_cast<std::uint32_t>(std::min<Wide>(total, limit));
  s.freeClusters = static_cast<std::uint32_t>(std::min<Wide>(free, limit));
  return s;
}

DosResult<DiskSpace> PosixFileSystem::FreeSpace() const {
  const std::optional<DiskFragments> f = DiskFragmentsAt(".");
  if (!f) return DosResult<DiskSpace>::Fail(dos::kInvalidDrive);
  return DosResult<DiskSpace>::Of(DiskSpaceFromStatvfs(f->fragmentSize, f->total, f->free));
}

}  // namespace termello::platform
