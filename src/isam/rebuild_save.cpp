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

constexpr std::string_view kCopyExtension = "SA$";
constexpr std::size_t kChunk = 32768;

ErrorNumber CommitFolderOf(const std::string& name) {
  const platform::DosError e = CurrentEngine().Files().SyncDirectory(name);
  if (e != platform::dos::kOk) return ErrorState().FailDos(e, dosfn::kCommit);
  return 0;
}

ErrorNumber Remove(const std::string& name) {
  const platform::DosError e = CurrentEngine().Files().Remove(name);
  if (e != platform::dos::kOk) return ErrorState().FailDos(e, dosfn::kDelete);
  return 0;
}

// The whole of `from` into a new file `to`, committed and closed.
ErrorNumber CopyFile(const std::string& from, const std::string& to) {
  auto& fs = CurrentEngine().Files();
  platform::HeapReservation reserve(kChunk);
  if (!reserve.ok()) return ErrorState().Fail(err::kKeyAtPositionBadScale);
  auto in = fs.Open(from, platform::OpenMode::kRead);
  if (!in.ok()) return ErrorState().FailDos(in.error, dosfn::kOpen, true);
  auto out = fs.Create(to);
  if (!out.ok()) return ErrorState().FailDos(out.error, dosfn::kCreate, true);
  std::vector<std::uint8_t> buf(kChunk);
  std::uint64_t offset = 0;
  for (;;) {
    auto r = in.value->ReadAt(offset, buf.data(), buf.size());
    if (!r.ok()) return ErrorState().FailDos(r.error, dosfn::kRead);
    if (r.value == 0) break;
    if (const ErrorNumber e = WriteAll(*out.value, offset, buf.data(), r.value); e != 0) return e;
    offset += r.value;
  }
  if (const platform::DosError e = out.value->Sync(); e != platform::dos::kOk)
    return ErrorState().FailDos(e, dosfn::kCommit);
  return CloseFile(out.value);
}

// A save file on another drive: the copy has its name only once it is whole and on the disk, and
// the data file goes only after that.
ErrorNumber CopyAside(const FileNames& names) {
  auto& fs = CurrentEngine().Files();
  const std::string copy = WithExtension(names.save, kCopyExtension);
  if (CopyFile(names.data, copy) != 0) return ErrorState().errorNumber;
  if (const platform::DosError e = fs.Rename(copy, names.save); e != platform::dos::kOk)
    return ErrorState().FailDos(e, dosfn::kRename);
  if (CommitFolderOf(names.save) != 0 || Remove(names.data) != 0) return ErrorState().errorNumber;
  if (fs.Exists(names.index) && Remove(names.index) != 0) return ErrorState().errorNumber;
  if (CommitFolderOf(names.data) != 0) return ErrorState().errorNumber;
  return CommitFolderOf(names.index);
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

bool SameBytes(const std::string& a, const std::string& b) {
  auto& fs = CurrentEngine().Files();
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

ErrorNumber SetAside(const FileNames& names) {
  auto& fs = CurrentEngine().Files();
  const platform::DosError e = fs.Rename(names.data, names.save);
  if (e == platform::dos::kOk) {
    if (CommitFolderOf(names.save) != 0) return ErrorState().errorNumber;
    return names.separateSave ? CommitFolderOf(names.data) : ErrorNumber{0};
  }
  const bool missing = e == platform::dos::kFileNotFound || e == platform::dos::kPathNotFound ||
                       e == platform::dos::kNotSameDevice;
  if (!missing) {
    ErrorState().RecordDos(e, dosfn::kRename);
    return ErrorState().Replace(err::kImplicitReadLock);
  }
  if (!names.separateSave || !fs.Exists(names.data)) {
    ErrorState().RecordDos(e, dosfn::kRename);
    return ErrorState().Replace(err::kRebuildDataMissing);
  }
  return CopyAside(names);
}

ErrorNumber DropSaveFile(const FileNames& names) {
  if (CommitFolderOf(names.data) != 0 || CommitFolderOf(names.index) != 0) return ErrorState().errorNumber;
  if (Remove(names.save) != 0) return ErrorState().errorNumber;
  return CommitFolderOf(names.save);
}

bool SaveFileHoldsTheDatabase(const FileNames& names) {
  auto& fs = CurrentEngine().Files();
  if (!fs.ExistsAsWritten(names.save)) return false;  // found as on disk by NamesOf
  return !DataFileComplete(fs, names.data) || SameBytes(names.data, names.save);
}

bool RebuildCutOff(platform::FileSystem& files, std::string_view name) {
  const FileNames names = NamesOf(name);
  // The save file's spelling on disk was found by NamesOf: looked up as written, a database
  // without one (every database but one whose rebuild was cut off) reads no folder here.
  return files.ExistsAsWritten(names.save) && !DataFileComplete(files, names.data);
}

}  // namespace termello::isam
