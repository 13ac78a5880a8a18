// The file system that follows Files() (see files_in_use.hpp).
#include "platform/files_in_use.hpp"

namespace termello::platform {

namespace {

// Looks up Files() inside each call, so a caller that keeps one reference reaches whatever
// SetFiles last put in place, or the real file system after nullptr. What a call hands back, such
// as an open file, comes from the file system in place at that moment and does not follow a later
// swap.
class FollowingFileSystem final : public FileSystem {
 public:
  std::string Resolve(std::string_view n) const override { return Files().Resolve(n); }
  DosResult<std::unique_ptr<File>> Open(std::string_view n, OpenMode m) override { return Files().Open(n, m); }
  DosResult<std::unique_ptr<File>> Create(std::string_view n) override { return Files().Create(n); }
  // Overridden because the base version tests and creates in two steps, which would hide a
  // one-step CreateNew of the file system in place.
  DosResult<std::unique_ptr<File>> CreateNew(std::string_view n) override { return Files().CreateNew(n); }
  bool Exists(std::string_view n) const override { return Files().Exists(n); }
  bool DirectoryExists(std::string_view n) const override { return Files().DirectoryExists(n); }
  DosError Remove(std::string_view n) override { return Files().Remove(n); }
  DosError Rename(std::string_view a, std::string_view b) override { return Files().Rename(a, b); }
  DosError Replace(std::string_view a, std::string_view b) override { return Files().Replace(a, b); }
  DosError SyncDirectory(std::string_view n) override { return Files().SyncDirectory(n); }
  DosResult<std::uint8_t> GetAttributes(std::string_view n) const override { return Files().GetAttributes(n); }
  DosError SetAttributes(std::string_view n, std::uint8_t a) override { return Files().SetAttributes(n, a); }
  DosResult<DosFileTime> GetFileTime(std::string_view n) const override { return Files().GetFileTime(n); }
  DosError SetFileTime(std::string_view n, DosFileTime t) override { return Files().SetFileTime(n, t); }
  DosResult<std::vector<DirEntry>> List(std::string_view d) const override { return Files().List(d); }
  std::string CurrentDirectory() const override { return Files().CurrentDirectory(); }
  DosError ChangeDirectory(std::string_view d) override { return Files().ChangeDirectory(d); }
  DosResult<DiskSpace> FreeSpace() const override { return Files().FreeSpace(); }
  // Without this the base default would answer kInvalidFunction even where the file system in
  // place can tell.
  DosResult<FileIdentity> IdentityOf(std::string_view n) const override { return Files().IdentityOf(n); }
};

}  // namespace

// Never pass the result to SetFiles: Files() would then return this same object and its calls
// would recurse without end.
FileSystem& FilesInUse() {
  // Holds nothing: every call goes to Files() as it is then.
  static FollowingFileSystem following;
  return following;
}

}  // namespace termello::platform
