// A file written over whole through a temporary file beside it (see whole_file_replace.hpp).
#include "platform/whole_file_replace.hpp"

#include <unistd.h>

namespace termello::platform {

namespace {

ReplaceResult Failed(ReplaceStep step, DosError error) { return {step, error}; }

// A device or a pipe: there is nothing to put in its place.
bool IsSpecialFile(const FileSystem& fs, std::string_view name) {
  if (!fs.Exists(name)) return false;
  const auto a = fs.GetAttributes(name);
  return a.ok() && (a.value & (attr::kArchive | attr::kDirectory)) == 0;
}

ReplaceResult WriteInto(FileSystem& fs, std::string_view name, std::string_view bytes) {
  auto f = fs.Open(name, OpenMode::kWrite);
  if (!f.ok()) return Failed(ReplaceStep::kCreate, f.error);
  const auto w = f.value->WriteAt(0, bytes.data(), bytes.size());
  if (!w.ok()) return Failed(ReplaceStep::kWrite, w.error);
  if (w.value != bytes.size()) return Failed(ReplaceStep::kWrite, dos::kDiskFull);
  if (const DosError e = f.value->Close(); e != dos::kOk) return Failed(ReplaceStep::kCommit, e);
  return {};
}

// Steps 1 to 3 into `temporary`; the caller removes it when they fail.
ReplaceResult WriteAndReplace(FileSystem& fs, const std::string& temporary, std::string_view name,
                              std::string_view bytes) {
  auto f = fs.Create(temporary);
  if (!f.ok()) return Failed(ReplaceStep::kCreate, f.error);
  const auto w = f.value->WriteAt(0, bytes.data(), bytes.size());
  if (!w.ok()) return Failed(ReplaceStep::kWrite, w.error);
  if (w.value != bytes.size()) return Failed(ReplaceStep::kWrite, dos::kDiskFull);
  if (const DosError e = f.value->Sync(); e != dos::kOk) return Failed(ReplaceStep::kCommit, e);
  // A network drive may tell a lost write only at the close.
  if (const DosError e = f.value->Close(); e != dos::kOk) return Failed(ReplaceStep::kCommit, e);
  f.value.reset();
  if (const DosError e = fs.Replace(temporary, name); e != dos::kOk) return Failed(ReplaceStep::kCommit, e);
  return {};
}

}  // namespace

std::string TemporaryNameFor(const FileSystem& fs, std::string_view name) {
  const std::string base = std::string(name) + ".~" + std::to_string(::getpid());
  std::string candidate = base;
  // A file of that name left by an earlier process of the same number is no file of ours to
  // take over.
  for (int n = 1; fs.Exists(candidate) || fs.DirectoryExists(candidate); ++n)
    candidate = base + "-" + std::to_string(n);
  return candidate;
}

ReplaceResult ReplaceWhole(FileSystem& fs, std::string_view name, std::string_view bytes) {
  if (IsSpecialFile(fs, name)) return WriteInto(fs, name, bytes);
  const std::string temporary = TemporaryNameFor(fs, name);
  const ReplaceResult r = WriteAndReplace(fs, temporary, name, bytes);
  if (!r.ok()) {
    (void)fs.Remove(temporary);  // made or not: where even this fails, nothing more can be done
    return r;
  }
  if (const DosError e = fs.SyncDirectory(name); e != dos::kOk) return Failed(ReplaceStep::kFolder, e);
  return {};
}

ReplaceResult CanReplaceWhole(FileSystem& fs, std::string_view name) {
  if (IsSpecialFile(fs, name)) return {};
  if (fs.Exists(name)) {
    const auto a = fs.GetAttributes(name);
    if (a.ok() && (a.value & attr::kReadOnly) != 0) return Failed(ReplaceStep::kCommit, dos::kAccessDenied);
  }
  const std::string temporary = TemporaryNameFor(fs, name);
  auto f = fs.Create(temporary);
  if (!f.ok()) return Failed(ReplaceStep::kCreate, f.error);
  f.value.reset();
  (void)fs.Remove(temporary);  // an empty file left over does no harm
  return {};
}

}  // namespace termello::platform
