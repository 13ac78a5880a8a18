// A file and a file system that pass every call on to another one. What watches or changes a
// few calls derives from these and overrides only those: the database choice's listing (which
// adds the databases a cut-off rebuild set aside), the engine's wrappers of a data or index file
// (its slot cache, the journal's cut guard, a change group's held writes), and test doubles that count writes, kill the
// process at the Nth one or check the write order. Not a double itself: the program uses it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.hpp"

namespace termello::platform {

// MapForReading is the one call not passed on: a view would go past whatever the wrapper does
// to reads. A wrapper whose reads give what the file holds passes it on itself.
class ForwardingFile : public File {
 public:
  explicit ForwardingFile(std::unique_ptr<File> inner) : inner_(std::move(inner)) {}
  DosResult<std::size_t> ReadAt(std::uint64_t o, void* b, std::size_t n) override { return inner_->ReadAt(o, b, n); }
  DosResult<std::size_t> WriteAt(std::uint64_t o, const void* b, std::size_t n) override {
    return inner_->WriteAt(o, b, n);
  }
  DosResult<std::uint64_t> Size() override { return inner_->Size(); }
  DosError Truncate(std::uint64_t s) override { return inner_->Truncate(s); }
  DosError Sync() override { return inner_->Sync(); }
  DosError BeginSync() override { return inner_->BeginSync(); }
  void StartWriteBack() override { inner_->StartWriteBack(); }
  DosError Close() override { return inner_->Close(); }
  DosError Lock(std::uint64_t o, std::uint64_t l) override { return inner_->Lock(o, l); }
  DosError Unlock(std::uint64_t o, std::uint64_t l) override { return inner_->Unlock(o, l); }
  bool IsLockedElsewhere(std::uint64_t o, std::uint64_t l) override { return inner_->IsLockedElsewhere(o, l); }
  const std::string& Name() const override { return inner_->Name(); }
  DosResult<FileIdentity> Identity() override { return inner_->Identity(); }

  File* Wrapped() const { return inner_.get(); }
  // The wrapped file handed back; the wrapper is then of no use.
  std::unique_ptr<File> Release() { return std::move(inner_); }

 protected:
  File& Inner() const { return *inner_; }

 private:
  std::unique_ptr<File> inner_;
};

class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}
  std::string Resolve(std::string_view n) const override { return inner_.Resolve(n); }
  DosResult<std::unique_ptr<File>> Open(std::string_view n, OpenMode m) override { return Wrap(inner_.Open(n, m)); }
  DosResult<std::unique_ptr<File>> Create(std::string_view n) override { return Wrap(inner_.Create(n)); }
  bool Exists(std::string_view n) const override { return inner_.Exists(n); }
  bool DirectoryExists(std::string_view n) const override { return inner_.DirectoryExists(n); }
  bool ExistsAsWritten(std::string_view n) const override { return inner_.ExistsAsWritten(n); }
  DosError Remove(std::string_view n) override { return inner_.Remove(n); }
  DosError Rename(std::string_view a, std::string_view b) override { return inner_.Rename(a, b); }
  DosError Replace(std::string_view a, std::string_view b) override { return inner_.Replace(a, b); }
  DosError SyncDirectory(std::string_view n) override { return inner_.SyncDirectory(n); }
  DosResult<std::uint8_t> GetAttributes(std::string_view n) const override { return inner_.GetAttributes(n); }
  DosError SetAttributes(std::string_view n, std::uint8_t a) override { return inner_.SetAttributes(n, a); }
  DosResult<DosFileTime> GetFileTime(std::string_view n) const override { return inner_.GetFileTime(n); }
  DosError SetFileTime(std::string_view n, DosFileTime t) override { return inner_.SetFileTime(n, t); }
  DosResult<std::vector<DirEntry>> List(std::string_view d) const override { return inner_.List(d); }
  std::string CurrentDirectory() const override { return inner_.CurrentDirectory(); }
  DosError ChangeDirectory(std::string_view d) override { return inner_.ChangeDirectory(d); }
  DosResult<DiskSpace> FreeSpace() const override { return inner_.FreeSpace(); }
  DosResult<FileIdentity> IdentityOf(std::string_view n) const override { return inner_.IdentityOf(n); }

 protected:
  // Every file opened or created passes through here; the default keeps it as it is.
  virtual std::unique_ptr<File> WrapFile(std::unique_ptr<File> f) { return f; }
  // Lets a derived class reach the target directly, past its own overrides.
  FileSystem& inner() { return inner_; }

 private:
  [[nodiscard]] DosResult<std::unique_ptr<File>> Wrap(DosResult<std::unique_ptr<File>> r) {
    // An error goes back as it came, so WrapFile runs only for successful results.
    if (!r.ok()) return r;
    // Whatever WrapFile returns becomes the result; an override that returned null would give the
    // caller a success without a file.
    return DosResult<std::unique_ptr<File>>::Of(WrapFile(std::move(r.value)));
  }
  FileSystem& inner_;
};

}  // namespace termello::platform
