// One step of the shell cut off at every change it makes to the disk, in two ways:
// - killed: the process dies right before its nth change (a file made, written, truncated,
//   removed, renamed or replaced); everything before it stays on the disk as it was written;
// - power cut: the fault-injecting double drops what was not synced at the step's nth write,
//   and takes back the names that were not committed with their folder.
// Each way runs the step once per change point and once more cut right after it ended. After
// each cut `check` sees what survived; the result is the number of cuts made.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "support/faulty_file_system.hpp"
#include "platform/forwarding_file_system.hpp"
#include "support/memory_file_system.hpp"

namespace termello::shell::testing {

// Every call from the nth change on fails, as nothing more comes from a killed process.
class DiesAtChange final : public platform::ForwardingFileSystem {
 public:
  DiesAtChange(platform::FileSystem& disk, long n) : ForwardingFileSystem(disk), left_(n) {}
  bool Dead() const { return dead_; }
  bool Change() {
    if (!dead_ && --left_ == 0) dead_ = true;
    return !dead_;
  }
  platform::DosResult<std::unique_ptr<platform::File>> Open(std::string_view n, platform::OpenMode m) override {
    if (dead_) return platform::DosResult<std::unique_ptr<platform::File>>::Fail(kDead);
    return ForwardingFileSystem::Open(n, m);
  }
  platform::DosResult<std::unique_ptr<platform::File>> Create(std::string_view n) override {
    if (!Change()) return platform::DosResult<std::unique_ptr<platform::File>>::Fail(kDead);
    return ForwardingFileSystem::Create(n);
  }
  platform::DosError Remove(std::string_view n) override {
    return Change() ? ForwardingFileSystem::Remove(n) : kDead;
  }
  platform::DosError Rename(std::string_view a, std::string_view b) override {
    return Change() ? ForwardingFileSystem::Rename(a, b) : kDead;
  }
  platform::DosError Replace(std::string_view a, std::string_view b) override {
    return Change() ? ForwardingFileSystem::Replace(a, b) : kDead;
  }
  platform::DosError SyncDirectory(std::string_view n) override {
    return dead_ ? kDead : ForwardingFileSystem::SyncDirectory(n);
  }

 private:
  static constexpr platform::DosError kDead = platform::dos::kDriveNotReady;
  class DyingFile final : public platform::ForwardingFile {
   public:
    DyingFile(DiesAtChange& fs, std::unique_ptr<platform::File> f) : ForwardingFile(std::move(f)), fs_(fs) {}
    platform::DosResult<std::size_t> ReadAt(std::uint64_t o, void* b, std::size_t n) override {
      if (fs_.Dead()) return platform::DosResult<std::size_t>::Fail(kDead);
      return ForwardingFile::ReadAt(o, b, n);
    }
    platform::DosResult<std::size_t> WriteAt(std::uint64_t o, const void* b, std::size_t n) override {
      if (!fs_.Change()) return platform::DosResult<std::size_t>::Fail(kDead);
      return ForwardingFile::WriteAt(o, b, n);
    }
    platform::DosError Truncate(std::uint64_t s) override { return fs_.Change() ? ForwardingFile::Truncate(s) : kDead; }
    platform::DosError Sync() override { return fs_.Dead() ? kDead : ForwardingFile::Sync(); }

   private:
    DiesAtChange& fs_;
  };
  std::unique_ptr<platform::File> WrapFile(std::unique_ptr<platform::File> f) override {
    return std::make_unique<DyingFile>(*this, std::move(f));
  }
  long left_;
  bool dead_ = false;
};

inline int KillAtEveryChange(platform::MemoryFileSystem& disk, const std::function<void()>& before,
                             const std::function<void()>& step, const std::function<void()>& check) {
  int cuts = 0;
  for (long n = 1; n < 100; ++n) {
    SCOPED_TRACE("killed at change " + std::to_string(n));
    before();
    bool died;
    {
      DiesAtChange dying(disk, n);
      platform::SetFiles(&dying);
      step();
      died = dying.Dead();
      platform::SetFiles(&disk);
    }
    ++cuts;
    check();
    if (!died) break;
  }
  return cuts;
}

inline int CutThePowerAtEveryWrite(platform::MemoryFileSystem& disk, const std::function<void()>& before,
                                   const std::function<void()>& step, const std::function<void()>& check) {
  int cuts = 0;
  for (std::uint64_t n = 1; n < 100; ++n) {
    SCOPED_TRACE("power cut at write " + std::to_string(n));
    before();
    platform::FaultyFileSystem faulty(disk);
    faulty.UndoUnsyncedNames(true);
    platform::SetFiles(&faulty);
    faulty.CrashAtWrite(n);
    step();
    const bool cutInside = faulty.Crashed();
    if (!cutInside) faulty.CrashNow();
    faulty.Restart();
    platform::SetFiles(&disk);
    ++cuts;
    check();
    if (!cutInside) break;
  }
  return cuts;
}

}  // namespace termello::shell::testing
