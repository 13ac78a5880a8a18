// FaultyFileSystem: a wrapper over another FileSystem (usually a MemoryFileSystem) that injects
// the faults storage code must survive. Install it with SetFiles() in front of the engine.
//
// Faults are armed for the Nth operation of a kind, counted from the moment of arming (1 = the
// next one), over all files opened through the wrapper:
// - FailRead / FailWrite / FailSync / FailDirectorySync: that operation (and the `times` − 1
//   after it) does nothing and reports the chosen DOS error.
//   A view of a file (MapForReading) is a read: counted as one and failed as one.
// - FailClose: that Close reports the chosen DOS error (the file is closed all the same, as a
//   descriptor is released whatever close(2) says).
// - CutWrite: that write stores only its first `keep` bytes and reports the short count.
// - CrashAtWrite: a simulated crash. That write is dropped, and so is everything written to any
//   file since that file's last successful Sync: every such file reverts to its synced contents.
//   From then on every operation fails with kCrashError (bool queries answer false) until
//   Restart(), which stands for the next start of the program over what survived; files opened
//   before the crash keep failing, as they belonged to the process that died. CrashNow is the
//   same crash between two operations (the power fails after the program's last write).
// - CrashAtSync: the same crash while the Nth sync runs. Every sync then under way (begun by
//   BeginSync and not yet waited for, and the Nth itself) reached the disk or not as the bits of
//   `landed` say, bit i for the i-th of them in the order they began; a sync that reached it
//   keeps its file's contents as at that sync. So a crash inside SyncTogether can leave any of
//   its files with or without what was written since its last sync.
// - CrashAtStep: the same crash at the Nth step, where a step is anything that changes or
//   commits the disk: a write, a truncation, a Sync, a folder's SyncDirectory, a Create, a
//   Remove, a Rename or a Replace. That step is not made. So the power can fail between a commit
//   and the next write, or between a change of names and the commit of its folder.
// Durability model: contents are durable only through Sync (a write since the last Sync is lost
// in a crash, a Create's truncation too: a file created and never synced is left empty). Names
// are durable at once (Create, Remove, Rename and Replace are never undone) unless UndoUnsyncedNames is
// on: then a crash also undoes, last first, every creation of a new file, removal and rename
// whose folders were not committed by SyncDirectory since (a removed file comes back with its
// durable contents, a renamed one under its old name, a created one is gone; a Replace is
// taken back as a removal of the old file and a rename of the new one).
// LandAtRandom(seed) makes the crash a power cut on a disk that writes back in any order: each
// write and truncation made since its file's last Sync lands or not at random (the seed fixes
// the draw; the ones that land apply in the order they were made, the others are lost), instead
// of all of them being lost. A write lands whole or not at all. Names follow UndoUnsyncedNames.
// Counts of all reads, writes, syncs (counted where they begin), closes and directory syncs since
// construction help a test find the write or sync to crash at; OverlappedSyncs counts the syncs
// that began while another was under way, so Syncs() - OverlappedSyncs() is how many times the
// program waited for the disk. The wrapped file system must outlive the wrapper and its files.
#pragma once

#include <memory>

#include "platform/file_system.hpp"

namespace termello::platform {

class FaultyFileSystem final : public FileSystem {
 public:
  static constexpr DosError kCrashError = dos::kDriveNotReady;

  explicit FaultyFileSystem(FileSystem& inner);
  ~FaultyFileSystem() override;
  FaultyFileSystem(const FaultyFileSystem&) = delete;
  FaultyFileSystem& operator=(const FaultyFileSystem&) = delete;

  void FailRead(std::uint64_t nth, DosError error, std::uint32_t times = 1);
  void FailWrite(std::uint64_t nth, DosError error, std::uint32_t times = 1);
  void FailSync(std::uint64_t nth, DosError error, std::uint32_t times = 1);
  void FailClose(std::uint64_t nth, DosError error, std::uint32_t times = 1);
  void FailDirectorySync(std::uint64_t nth, DosError error, std::uint32_t times = 1);
  void CutWrite(std::uint64_t nth, std::size_t keep);
  void CrashAtWrite(std::uint64_t nth);
  void CrashAtStep(std::uint64_t nth);
  void CrashNow();
  void CrashAtSync(std::uint64_t nth, std::uint32_t landed);
  void UndoUnsyncedNames(bool on);  // off at construction
  void LandAtRandom(std::uint64_t seed);  // off at construction: a crash loses them all
  void Disarm();  // every armed fault; a crash that happened stays
  bool Crashed() const;
  void Restart();  // after a crash: operations work again over the reverted files

  std::uint64_t Reads() const;
  std::uint64_t Writes() const;
  std::uint64_t Syncs() const;
  std::uint64_t OverlappedSyncs() const;
  std::uint64_t Closes() const;
  std::uint64_t DirectorySyncs() const;
  std::uint64_t Steps() const;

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

  struct State;  // shared with the open files

 private:
  std::shared_ptr<State> state_;
};

}  // namespace termello::platform
