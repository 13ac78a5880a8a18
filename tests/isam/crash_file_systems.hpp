// File systems between the engine and the disk for the crash tests:
// - OtherDriveFileSystem: every folder but the current one stands for another drive, so that a
//   rename into it is refused as DOS refuses one across drives (kNotSameDevice) and the rebuild
//   copies its save file there.
// - KillingFileSystem: counts every change the process makes to the files (a write, a
//   truncation, a file created, removed or renamed) and kills the process with SIGKILL right
//   before the Nth after arming, so that everything written before stays as the page cache
//   keeps it. Commits are not counted: a kill does not undo what they would have made durable.
#pragma once

#include <signal.h>

#include <memory>
#include <string>

#include "platform/forwarding_file_system.hpp"
#include "support/unsynced_names.hpp"

namespace termello::isam::crash {

class OtherDriveFileSystem final : public platform::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  platform::DosError Rename(std::string_view from, std::string_view to) override {
    using platform::UnsyncedNames;
    if (UnsyncedNames::FolderOf(Resolve(from)) != UnsyncedNames::FolderOf(Resolve(to)))
      return platform::dos::kNotSameDevice;
    return ForwardingFileSystem::Rename(from, to);
  }
};

class KillingFileSystem final : public platform::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  // Kills at the nth change from now; 0 disarms (and counting starts again).
  void Arm(long n) {
    left_ = n;
    counted_ = 0;
  }
  long Counted() const { return counted_; }
  void Count() {
    ++counted_;
    if (left_ > 0 && --left_ == 0) ::raise(SIGKILL);
  }

  platform::DosResult<std::unique_ptr<platform::File>> Create(std::string_view n) override {
    Count();
    return ForwardingFileSystem::Create(n);
  }
  platform::DosError Remove(std::string_view n) override {
    Count();
    return ForwardingFileSystem::Remove(n);
  }
  platform::DosError Rename(std::string_view a, std::string_view b) override {
    Count();
    return ForwardingFileSystem::Rename(a, b);
  }

 protected:
  class KFile final : public platform::ForwardingFile {
   public:
    KFile(KillingFileSystem& fs, std::unique_ptr<platform::File> f) : ForwardingFile(std::move(f)), fs_(fs) {}
    platform::DosResult<std::size_t> WriteAt(std::uint64_t o, const void* b, std::size_t n) override {
      fs_.Count();
      return ForwardingFile::WriteAt(o, b, n);
    }
    platform::DosError Truncate(std::uint64_t s) override {
      fs_.Count();
      return ForwardingFile::Truncate(s);
    }

   private:
    KillingFileSystem& fs_;
  };
  std::unique_ptr<platform::File> WrapFile(std::unique_ptr<platform::File> f) override {
    return std::make_unique<KFile>(*this, std::move(f));
  }

 private:
  long left_ = 0;
  long counted_ = 0;
};

}  // namespace termello::isam::crash
