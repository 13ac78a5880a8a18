// A file written over whole through a temporary file beside it (see whole_file_replace.hpp).
#include "platform/whole_file_replace.hpp"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/dos_name.hpp"

namespace termello::platform {

namespace {

ReplaceResult Failed(ReplaceStep step, DosError error) { return {step, error}; }

std::string HostName() {
  char buf[HOST_NAME_MAX + 1] = {};
  if (::gethostname(buf, sizeof buf - 1) != 0 || buf[0] == '\0') return "host";
  return buf;
}

// What comes before the process number in the temporary names of `leaf` made on this machine.
std::string TemporaryPrefix(std::string_view leaf) { return std::string(leaf) + ".~" + HostName() + "-"; }

// The process number in the rest of a temporary name ("<pid>" or "<pid>-<n>"); 0 when the rest
// is something else.
long ProcessOf(std::string_view rest) {
  long pid = 0;
  std::size_t i = 0;
  for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && pid < 100000000; ++i) pid = pid * 10 + (rest[i] - '0');
  if (i == 0) return 0;
  if (i < rest.size()) {
    if (rest[i] != '-' || i + 1 == rest.size()) return 0;
    for (std::size_t j = i + 1; j < rest.size(); ++j)
      if (rest[j] < '0' || rest[j] > '9') return 0;
  }
  return pid;
}

bool ProcessIsGone(long pid) { return pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// Temporary files of `name` that a process of this machine, killed half way, left behind. Those
// of other machines (stations on a network drive) may still be at work and stay.
void RemoveLeftovers(FileSystem& fs, std::string_view name) {
  const std::size_t sep = name.find_last_of("\\/");
  const std::string dir = sep == std::string_view::npos ? std::string() : std::string(name.substr(0, sep + 1));
  const std::string prefix = TemporaryPrefix(sep == std::string_view::npos ? name : name.substr(sep + 1));
  const auto list = fs.List(dir.size() > 1 ? dir.substr(0, dir.size() - 1) : dir);
  if (!list.ok()) return;
  for (const DirEntry& e : list.value) {
    if (e.isDirectory || e.name.size() <= prefix.size() || !SameDosName(e.name.substr(0, prefix.size()), prefix))
      continue;
    const long pid = ProcessOf(std::string_view(e.name).substr(prefix.size()));
    if (pid > 0 && ProcessIsGone(pid)) (void)fs.Remove(dir + e.name);  // another go at the next write
  }
}

// A device or a pipe: there is nothing to put in its place.
bool IsSpecialFile(const FileSystem& fs, std::string_view name) {
  if (!fs.Exists(name)) return false;
  const auto a = fs.GetAttributes(name);
  return a.ok() && (a.value & (attr::kArchive | attr::kDirectory)) == 0;
}

}  // namespace

std::string HostNameForTemporaryFiles() { return HostName(); }

std::string TemporaryNameFor(const FileSystem& fs, std::string_view name) {
  const std::string base = std::string(name) + ".~" + HostName() + "-" + std::to_string(::getpid());
  std::string candidate = base;
  // A file of that name left by an earlier process of the same number is no file of ours to
  // take over.
  for (int n = 1; fs.Exists(candidate) || fs.DirectoryExists(candidate); ++n)
    candidate = base + "-" + std::to_string(n);
  return candidate;
}

ReplaceResult ReplaceWhole(FileSystem& fs, std::string_view name, std::string_view bytes) {
  WholeFileWriter writer(fs, name);
  if (const ReplaceResult r = writer.Write(bytes); !r.ok()) return r;
  return writer.Commit();
}

WholeFileWriter::WholeFileWriter(FileSystem& fs, std::string_view name) : fs_(fs), name_(name) {}

WholeFileWriter::~WholeFileWriter() {
  if (committed_ || !failed_.ok()) return;  // a failure has removed the temporary file already
  file_.reset();
  if (!temporary_.empty()) (void)fs_.Remove(temporary_);  // where even this fails, nothing more can be done
}

ReplaceResult WholeFileWriter::Fail(ReplaceResult r) {
  failed_ = r;
  file_.reset();
  if (!temporary_.empty()) (void)fs_.Remove(temporary_);  // made or not: nothing more can be done
  return r;
}

// Step 1, or the device opened for writing into.
ReplaceResult WholeFileWriter::Begin() {
  if (IsSpecialFile(fs_, name_)) {
    auto f = fs_.Open(name_, OpenMode::kWrite);
    if (!f.ok()) return Fail(Failed(ReplaceStep::kCreate, f.error));
    file_ = std::move(f.value);
    return {};
  }
  temporary_ = TemporaryNameFor(fs_, name_);
  auto f = fs_.Create(temporary_);
  if (!f.ok()) return Fail(Failed(ReplaceStep::kCreate, f.error));
  file_ = std::move(f.value);
  return {};
}

ReplaceResult WholeFileWriter::Write(std::string_view bytes) {
  if (!failed_.ok() || committed_) return failed_.ok() ? Failed(ReplaceStep::kWrite, dos::kInvalidHandle) : failed_;
  if (file_ == nullptr) {
    if (const ReplaceResult r = Begin(); !r.ok()) return r;
  }
  const auto w = file_->WriteAt(written_, bytes.data(), bytes.size());
  if (!w.ok()) return Fail(Failed(ReplaceStep::kWrite, w.error));
  if (w.value != bytes.size()) return Fail(Failed(ReplaceStep::kWrite, dos::kDiskFull));
  written_ += bytes.size();
  return {};
}

ReplaceResult WholeFileWriter::Commit() {
  if (!failed_.ok() || committed_) return failed_.ok() ? Failed(ReplaceStep::kCommit, dos::kInvalidHandle) : failed_;
  if (file_ == nullptr) {
    if (const ReplaceResult r = Begin(); !r.ok()) return r;
  }
  if (temporary_.empty()) {
    // A device: written into, closed, nothing to put in its place.
    if (const DosError e = file_->Close(); e != dos::kOk) return Fail(Failed(ReplaceStep::kCommit, e));
    file_.reset();
    committed_ = true;
    return {};
  }
  if (const DosError e = file_->Sync(); e != dos::kOk) return Fail(Failed(ReplaceStep::kCommit, e));
  // A network drive may tell a lost write only at the close.
  if (const DosError e = file_->Close(); e != dos::kOk) return Fail(Failed(ReplaceStep::kCommit, e));
  file_.reset();
  if (const DosError e = fs_.Replace(temporary_, name_); e != dos::kOk) return Fail(Failed(ReplaceStep::kCommit, e));
  committed_ = true;
  if (const DosError e = fs_.SyncDirectory(name_); e != dos::kOk) {
    failed_ = Failed(ReplaceStep::kFolder, e);  // the new file is in place: nothing to remove
    return failed_;
  }
  RemoveLeftovers(fs_, name_);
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
