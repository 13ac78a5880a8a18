// The save file of a rebuild (see rebuild_save.hpp).
#include "isam/rebuild_save.hpp"

#include <algorithm>
#include <vector>

#include "isam/data_file_format.hpp"
#include "isam/engine.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/file_io.hpp"
#include "platform/file_system.hpp"
#include "platform/heap_budget.hpp"

namespace termello::isam {

namespace {

// Moves the data file out of the way before a rebuild and removes the saved copy afterwards, so
// that one whole copy of the records is on the disk at every moment between. SetAside prefers a
// rename and falls back to copying when the save name lies on another drive; DropSaveFile is the
// closing step. The two queries compare what lies on the disk to tell whether a rebuild stopped
// half-way. Helpers record their error in ErrorState, and callers pass that number on.
constexpr std::string_view kCopyExtension = "SA$";
constexpr std::size_t kChunk = 32768;

ErrorNumber CommitFolderOf(Engine& engine, const std::string& name) {
  const platform::DosError e = engine.Files().SyncDirectory(name);
  if (e != platform::dos::kOk) return engine.ErrorState().FailDos(e, dosfn::kCommit);
  return 0;
}

// Whether two files lie in one folder, as the file system resolves their names: that folder is
// committed once for both (D21).
bool SameFolder(const platform::FileSystem& fs, const std::string& a, const std::string& b) {
  const auto folder = [](const std::string& path) { return path.substr(0, path.rfind('/') + 1); };
  return folder(fs.Resolve(a)) == folder(fs.Resolve(b));
}

// The folders of both files, one commit when they share it.
ErrorNumber CommitFoldersOf(Engine& engine, const std::string& a, const std::string& b) {
  if (CommitFolderOf(engine, a) != 0) return engine.ErrorState().errorNumber;
  return SameFolder(engine.Files(), a, b) ? ErrorNumber{0} : CommitFolderOf(engine, b);
}

ErrorNumber Remove(Engine& engine, const std::string& name) {
  const platform::DosError e = engine.Files().Remove(name);
  if (e != platform::dos::kOk) return engine.ErrorState().FailDos(e, dosfn::kDelete);
  return 0;
}

// The whole of `from` into a new file `to`, committed and closed.
ErrorNumber CopyFile(Engine& engine, const std::string& from, const std::string& to) {
  auto& fs = engine.Files();
  platform::HeapReservation reserve(kChunk);
  if (!reserve.ok()) return engine.ErrorState().Fail(err::kKeyAtPositionBadScale);
  auto in = fs.Open(from, platform::OpenMode::kRead);
  if (!in.ok()) return engine.ErrorState().FailDos(in.error, dosfn::kOpen, true);
  auto out = fs.Create(to);
  if (!out.ok()) return engine.ErrorState().FailDos(out.error, dosfn::kCreate, true);
  std::vector<std::uint8_t> buf(kChunk);
  std::uint64_t offset = 0;
  for (;;) {
    auto r = in.value->ReadAt(offset, buf.data(), buf.size());
    if (!r.ok()) return engine.ErrorState().FailDos(r.error, dosfn::kRead);
    if (r.value == 0) break;
    if (const ErrorNumber e = WriteAll(engine.ErrorState(), *out.value, offset, buf.data(), r.value); e != 0) return e;
    offset += r.value;
  }
  if (const platform::DosError e = out.value->Sync(); e != platform::dos::kOk)
    return engine.ErrorState().FailDos(e, dosfn::kCommit);
  return CloseFile(engine.ErrorState(), out.value);
}

// A save file on another drive: the copy has its name only once it is whole and on the disk, and
// the data file goes only after that.
ErrorNumber CopyAside(Engine& engine, const FileNames& names) {
  auto& fs = engine.Files();
  const std::string copy = WithExtension(names.save, kCopyExtension);
  if (const ErrorNumber e = CopyFile(engine, names.data, copy); e != 0) return e;
  if (const platform::DosError e = fs.Rename(copy, names.save); e != platform::dos::kOk)
    return engine.ErrorState().FailDos(e, dosfn::kRename);
  if (const ErrorNumber committed = CommitFolderOf(engine, names.save); committed != 0) return committed;
  if (const ErrorNumber removed = Remove(engine, names.data); removed != 0) return removed;
  if (fs.Exists(names.index)) {
    if (const ErrorNumber removed = Remove(engine, names.index); removed != 0) return removed;
  }
  return CommitFoldersOf(engine, names.data, names.index);
}

// The data file's header says it holds the records of a finished change: readable, not marked
// dirty, and with a record in use.
bool DataFileComplete(platform::FileSystem& fs, const std::string& name) {
  auto f = fs.Open(name, platform::OpenMode::kRead);
  if (!f.ok()) return false;
  std::uint8_t raw[kDataHeaderSize];
  const auto r = f.value->ReadAt(0, raw, sizeof raw);
  if (!r.ok() || r.value != sizeof raw) return false;
  const DataFileHeader h = DataFileHeader::Decode(raw);
  return h.dirtyFlag == 0 && h.numberAllocated - h.numberFree > 0;
}

bool SameBytes(Engine& engine, const std::string& a, const std::string& b) {
  auto& fs = engine.Files();
  auto fa = fs.Open(a, platform::OpenMode::kRead);
  auto fb = fs.Open(b, platform::OpenMode::kRead);
  if (!fa.ok() || !fb.ok()) return false;
  const auto sa = fa.value->Size();
  const auto sb = fb.value->Size();
  if (!sa.ok() || !sb.ok() || sa.value != sb.value) return false;
  std::vector<std::uint8_t> ba(kChunk), bb(kChunk);
  for (std::uint64_t at = 0; at < sa.value; at += kChunk) {
    const auto ra = fa.value->ReadAt(at, ba.data(), ba.size());
    const auto rb = fb.value->ReadAt(at, bb.data(), bb.size());
    if (!ra.ok() || !rb.ok() || ra.value != rb.value || ra.value == 0) return false;
    if (!std::equal(ba.begin(), ba.begin() + static_cast<std::ptrdiff_t>(ra.value), bb.begin())) return false;
  }
  return true;
}

}  // namespace

ErrorNumber SetAside(Engine& engine, const FileNames& names) {
  auto& fs = engine.Files();
  const platform::DosError e = fs.Rename(names.data, names.save);
  if (e == platform::dos::kOk) {
    return names.separateSave ? CommitFoldersOf(engine, names.save, names.data) : CommitFolderOf(engine, names.save);
  }
  const bool missing = e == platform::dos::kFileNotFound || e == platform::dos::kPathNotFound ||
                       e == platform::dos::kNotSameDevice;
  if (!missing) {
    (void)engine.ErrorState().FailDos(e, dosfn::kRename);  // its DOS code stays for the dump
    return engine.ErrorState().Replace(err::kImplicitReadLock);
  }
  if (!names.separateSave || !fs.Exists(names.data)) {
    (void)engine.ErrorState().FailDos(e, dosfn::kRename);  // its DOS code stays for the dump
    return engine.ErrorState().Replace(err::kRebuildDataMissing);
  }
  return CopyAside(engine, names);
}

ErrorNumber DropSaveFile(Engine& engine, const FileNames& names) {
  // The new names of the data and index file are on the disk before the save file can go.
  if (const ErrorNumber e = CommitFoldersOf(engine, names.data, names.index); e != 0) return e;
  if (const ErrorNumber e = Remove(engine, names.save); e != 0) return e;
  return CommitFolderOf(engine, names.save);
}

bool SaveFileHoldsTheDatabase(Engine& engine, const FileNames& names) {
  auto& fs = engine.Files();
  if (!fs.ExistsAsWritten(names.save)) return false;  // found as on disk by NamesOf
  return !DataFileComplete(fs, names.data) || SameBytes(engine, names.data, names.save);
}

bool RebuildCutOff(platform::FileSystem& files, std::string_view name) {
  const FileNames names = NamesOf(name);
  // The save file's spelling on disk was found by NamesOf: looked up as written, a database
  // without one (every database but one whose rebuild was cut off) reads no folder here.
  return files.ExistsAsWritten(names.save) && !DataFileComplete(files, names.data);
}

}  // namespace termello::isam
