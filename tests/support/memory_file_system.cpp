// MemoryFileSystem: a tree of nodes shared with the open files (see memory_file_system.hpp).
#include "support/memory_file_system.hpp"

#include <algorithm>
#include <map>

#include "platform/clock.hpp"
#include "platform/dos_file_time.hpp"
#include "platform/dos_name.hpp"

namespace termello::platform {

namespace {

// The owner is the address of the MemoryFile that took the lock and is only compared, never
// followed. The range is half-open, so [0, 10) and [10, 20) do not collide.
struct LockRange {
  const void* owner;
  std::uint64_t begin;  // [begin, end)
  std::uint64_t end;
};

// One type serves files and folders: a folder uses children, a file uses data. A node does not
// know its own name, which is the key in its parent's map, so a rename moves only the pointer and
// leaves the contents, the locks and the open files alone. Locks sit on the node so that every
// open file of it sees the others' locks.
struct Node {
  bool directory = false;
  std::string data;
  bool readOnly = false;
  DosFileTime time;
  std::map<std::string, std::shared_ptr<Node>> children;  // sorted: the lookup order
  std::vector<LockRange> locks;
};

// A node lives as long as a name or an open file has it, so its address names it.
FileIdentity IdentityOfNode(const Node& n) { return {1, reinterpret_cast<std::uintptr_t>(&n)}; }

DosFileTime Now() { return PackDosFileTime(TheClock().Now()); }

// Empty components are dropped, so "//a/b/" gives a and b, and "/" gives an empty list, which
// stands for the root. When no slash is left, find returns npos and min turns it into the path's
// length, which ends the loop after the last component.
std::vector<std::string> Components(std::string_view path) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < path.size()) {
    const std::size_t slash = std::min(path.find('/', i), path.size());
    if (slash > i) out.emplace_back(path.substr(i, slash - i));
    i = slash + 1;
  }
  return out;
}

// Builds the absolute path of the first count components, so count must not exceed the size of
// parts. For a, b and a count of 1 it gives "/a"; a count of 0 gives "/".
std::string Join(const std::vector<std::string>& parts, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += "/" + parts[i];
  return out.empty() ? "/" : out;
}

// A resolved path split into its parent and last component.
struct Split {
  std::string parent;
  std::string leaf;  // empty for "/"
};

// "/a/b.txt" gives "/a" and "b.txt", and "/a" gives "/" and "a". The root has no leaf, so a caller
// must rule it out before using the leaf as a key among the parent's children.
Split SplitPath(const std::string& path) {
  const auto parts = Components(path);
  if (parts.empty()) return {"/", ""};
  return {Join(parts, parts.size() - 1), parts.back()};
}

bool Overlaps(const LockRange& r, std::uint64_t begin, std::uint64_t end) {
  return r.begin < end && begin < r.end;
}

}  // namespace

// The state that the file system and its open files share. Each MemoryFile holds a shared_ptr to
// it, so a file can still be read and written after the MemoryFileSystem object is gone.
struct MemoryFileSystem::Volume {
  std::shared_ptr<Node> root = std::make_shared<Node>();
  DiskSpace space{8, 100000, 512, 200000};
  DosError spaceError = dos::kOk;
  // Without a value there is no limit. The bytes in use are counted all the same, so a limit set
  // later takes the files already there into account.
  std::optional<std::uint64_t> capacity;
  // Kept by hand: whatever changes the size of a node's data or drops a file's name must adjust it
  // too, or the limit drifts away from the real contents.
  std::uint64_t used = 0;  // bytes of all files

  Volume() { root->directory = true; }

  // The node of a resolved path, nullptr when missing.
  std::shared_ptr<Node> Find(const std::string& path) const {
    std::shared_ptr<Node> n = root;
    for (const auto& part : Components(path)) {
      // A file in the middle of a path has no children, so the path leads nowhere.
      if (!n->directory) return nullptr;
      auto it = n->children.find(part);
      if (it == n->children.end()) return nullptr;
      n = it->second;
    }
    return n;
  }

  // How many of n bytes may be added to the files; the rest finds no room.
  std::uint64_t Room(std::uint64_t n) const {
    if (!capacity) return n;
    // With a capacity of 100 and 90 bytes used, a request for 30 gets 10. The capacity may be set
    // below what is already used; the comparison then gives 0 where the unsigned subtraction would
    // wrap.
    return *capacity > used ? std::min(n, *capacity - used) : 0;
  }
};

namespace {

using Volume = MemoryFileSystem::Volume;

// One open file. It holds the node itself and not its path, so it goes on working on the same
// bytes after the name was removed, renamed or replaced. Its address is the owner of its locks,
// which is why it cannot be copied.
class MemoryFile final : public File {
 public:
  // The rights are fixed here. Making the file read-only later does not stop writes through a file
  // that is already open.
  MemoryFile(std::shared_ptr<Volume> volume, std::shared_ptr<Node> node, std::string name,
             OpenMode mode)
      : volume_(std::move(volume)), node_(std::move(node)), name_(std::move(name)),
        mayRead_(mode != OpenMode::kWrite), mayWrite_(mode != OpenMode::kRead) {}
  // A file destroyed without Close must not leave locks behind: their owner address would be dead,
  // and a later MemoryFile could be given the same one.
  ~MemoryFile() override { DropLocks(); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // Reading at or past the end succeeds with 0 bytes, and a read that crosses the end is short: 5
  // bytes at offset 8 of a 10-byte file give 2. Locks are not looked at here or in WriteAt; a
  // caller that cares asks IsLockedElsewhere.
  DosResult<std::size_t> ReadAt(std::uint64_t offset, void* buf, std::size_t n) override {
    if (closed_) return DosResult<std::size_t>::Fail(dos::kInvalidHandle);
    if (!mayRead_) return DosResult<std::size_t>::Fail(dos::kAccessDenied);
    const std::string& d = node_->data;
    if (offset >= d.size()) return DosResult<std::size_t>::Of(0);
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(n, d.size() - offset));
    std::copy_n(d.data() + offset, count, static_cast<char*>(buf));
    return DosResult<std::size_t>::Of(count);
  }

  // What a read would give, as a view of its own: the file's bytes are only in this process.
  DosResult<std::unique_ptr<FileView>> MapForReading(std::uint64_t offset, std::size_t n) override {
    if (closed_) return DosResult<std::unique_ptr<FileView>>::Fail(dos::kInvalidHandle);
    if (!mayRead_) return DosResult<std::unique_ptr<FileView>>::Fail(dos::kAccessDenied);
    const std::string& d = node_->data;
    // An offset past the end is pulled back to the end, so the view is empty and the subtraction
    // below cannot wrap.
    const std::size_t from = static_cast<std::size_t>(std::min<std::uint64_t>(offset, d.size()));
    const std::size_t count = std::min(n, d.size() - from);
    return DosResult<std::unique_ptr<FileView>>::Of(
        CopiedView(std::vector<std::uint8_t>(d.begin() + static_cast<std::ptrdiff_t>(from),
                                             d.begin() + static_cast<std::ptrdiff_t>(from + count))));
  }

  // Overwrites existing bytes freely and needs room only for growth, so a full volume still takes
  // writes inside a file. When just part of the growth fits, it stores what fits and reports the
  // short count.
  DosResult<std::size_t> WriteAt(std::uint64_t offset, const void* buf, std::size_t n) override {
    if (closed_) return DosResult<std::size_t>::Fail(dos::kInvalidHandle);
    if (!mayWrite_) return DosResult<std::size_t>::Fail(dos::kAccessDenied);
    if (n == 0) return DosResult<std::size_t>::Of(0);
    std::string& d = node_->data;
    // The offset is tested first so that kMax - offset cannot wrap; after both tests the sum
    // offset + n cannot overflow.
    if (offset >= kMax || n > kMax - offset) return DosResult<std::size_t>::Fail(dos::kDiskFull);
    const std::uint64_t end = offset + n;
    std::size_t count = n;
    if (end > d.size()) {
      const std::uint64_t growth = end - d.size();
      const std::uint64_t room = volume_->Room(growth);
      if (room < growth) {
        // Take a 100-byte file, room for 10 more and 50 bytes written at offset 90: the file may
        // end at 110, so 20 bytes are stored. At offset 120 the permitted end lies before the
        // write, the count is 0, and the call fails with the file unchanged.
        const std::uint64_t newEnd = d.size() + room;
        count = newEnd > offset ? static_cast<std::size_t>(newEnd - offset) : 0;
        if (count == 0) return DosResult<std::size_t>::Fail(dos::kDiskFull);
      }
      const std::uint64_t newSize = std::max<std::uint64_t>(d.size(), offset + count);
      volume_->used += newSize - d.size();
      // Zeros fill the gap when the write starts past the old end: 2 bytes at offset 10 of a
      // 4-byte file make it 12 long, with bytes 4 to 9 zero.
      d.resize(static_cast<std::size_t>(newSize), '\0');
    }
    std::copy_n(static_cast<const char*>(buf), count, d.data() + offset);
    node_->time = Now();
    return DosResult<std::size_t>::Of(count);
  }

  DosResult<std::uint64_t> Size() override {
    if (closed_) return DosResult<std::uint64_t>::Fail(dos::kInvalidHandle);
    return DosResult<std::uint64_t>::Of(node_->data.size());
  }

  // Also extends a file, with zeros. Unlike WriteAt, growth here is all or nothing: without room
  // for every new byte the size stays as it was.
  DosError Truncate(std::uint64_t size) override {
    if (closed_) return dos::kInvalidHandle;
    if (!mayWrite_) return dos::kAccessDenied;
    std::string& d = node_->data;
    if (size > kMax) return dos::kDiskFull;
    if (size > d.size()) {
      if (volume_->Room(size - d.size()) < size - d.size()) return dos::kDiskFull;
      volume_->used += size - d.size();
    } else {
      // The amount is capped at the current count, so the unsigned total stops at zero and cannot
      // wrap to a huge number. The other places that give bytes back do the same.
      volume_->used -= std::min<std::uint64_t>(volume_->used, d.size() - size);
    }
    d.resize(static_cast<std::size_t>(size), '\0');
    node_->time = Now();
    return dos::kOk;
  }

  DosError Sync() override { return closed_ ? dos::kInvalidHandle : dos::kOk; }

  // As closing a descriptor drops the locks of its open file description.
  DosError Close() override {
    // The flag belongs to this object alone; other open files of the node go on working. A second
    // Close finds no locks to drop and succeeds again.
    closed_ = true;
    DropLocks();
    return dos::kOk;
  }

  // All foreign locks are checked before anything changes, so a refused request leaves the
  // caller's earlier locks in place. A zero length succeeds and locks nothing.
  DosError Lock(std::uint64_t offset, std::uint64_t length) override {
    if (closed_) return dos::kInvalidHandle;
    if (length == 0) return dos::kOk;
    // Keeps offset + length from wrapping, which would put the end before the beginning and hide
    // every conflict.
    if (length > UINT64_MAX - offset) return dos::kInvalidFunction;
    const std::uint64_t end = offset + length;
    for (const LockRange& r : node_->locks) {
      if (r.owner != this && Overlaps(r, offset, end)) return dos::kLockViolation;
    }
    // One owner's locks merge, as POSIX does: drop what the new region covers, then add it.
    Release(offset, end);
    node_->locks.push_back({this, offset, end});
    return dos::kOk;
  }

  DosError Unlock(std::uint64_t offset, std::uint64_t length) override {
    if (closed_) return dos::kInvalidHandle;
    if (length == 0) return dos::kOk;
    if (length > UINT64_MAX - offset) return dos::kInvalidFunction;
    Release(offset, offset + length);
    return dos::kOk;
  }

  // The caller's own locks never count. A closed file, an empty range or one that would overflow
  // is answered with false, as there is no way to report an error.
  bool IsLockedElsewhere(std::uint64_t offset, std::uint64_t length) override {
    if (closed_ || length == 0 || length > UINT64_MAX - offset) return false;
    for (const LockRange& r : node_->locks) {
      if (r.owner != this && Overlaps(r, offset, offset + length)) return true;
    }
    return false;
  }

  const std::string& Name() const override { return name_; }

  DosResult<FileIdentity> Identity() override {
    if (closed_) return DosResult<FileIdentity>::Fail(dos::kInvalidHandle);
    return DosResult<FileIdentity>::Of(IdentityOfNode(*node_));
  }

 private:
  static constexpr std::uint64_t kMax = MemoryFileSystem::kMaxFileSize;

  void DropLocks() {
    auto& locks = node_->locks;
    locks.erase(std::remove_if(locks.begin(), locks.end(),
                               [this](const LockRange& r) { return r.owner == this; }),
                locks.end());
  }

  // Removes [begin, end) from this owner's locks, splitting a lock that reaches over either end.
  void Release(std::uint64_t begin, std::uint64_t end) {
    // One lock can become two, so the result is collected in a new list; adding to the list being
    // walked would invalidate the loop.
    std::vector<LockRange> kept;
    for (const LockRange& r : node_->locks) {
      if (r.owner != this || !Overlaps(r, begin, end)) {
        kept.push_back(r);
        continue;
      }
      if (r.begin < begin) kept.push_back({this, r.begin, begin});
      if (r.end > end) kept.push_back({this, end, r.end});
    }
    node_->locks = std::move(kept);
  }

  std::shared_ptr<Volume> volume_;
  std::shared_ptr<Node> node_;
  std::string name_;
  bool mayRead_;
  bool mayWrite_;
  bool closed_ = false;
};

// "file not found" when only the last component is missing, else "path not found".
DosError Missing(const Volume& v, const std::string& path) {
  const auto parent = v.Find(SplitPath(path).parent);
  return parent != nullptr && parent->directory ? dos::kFileNotFound : dos::kPathNotFound;
}

}  // namespace

MemoryFileSystem::MemoryFileSystem() : volume_(std::make_shared<Volume>()) {}
MemoryFileSystem::~MemoryFileSystem() = default;

// Works on the text alone and does not check that anything exists. With "/d" current, "x/../../b"
// becomes "/b": the first ".." takes back x, the second d. A ".." at the root stays at the root.
std::string MemoryFileSystem::Absolute(std::string_view hostPath) const {
  // The tree knows no current directory of its own: relative names start at cwd_.
  std::vector<std::string> parts = hostPath.starts_with('/') ? std::vector<std::string>{}
                                                             : Components(cwd_);
  for (auto& part : Components(hostPath)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(std::move(part));
  }
  return Join(parts, parts.size());
}

namespace {
// Gives ResolveDosName the real spelling of a name in a folder. An exact match wins; otherwise the
// first child in sorted order that SameDosName accepts is taken, so the choice is the same on
// every run. The returned function refers to v and must not outlive it.
ComponentLookup VolumeLookup(const Volume& v) {
  return [&v](const std::string& dir, std::string_view name) -> std::optional<std::string> {
    const auto d = v.Find(dir);
    if (d == nullptr || !d->directory) return std::nullopt;
    if (d->children.contains(std::string(name))) return std::string(name);
    for (const auto& [key, child] : d->children) {
      if (SameDosName(key, name)) return key;
    }
    return std::nullopt;
  };
}
}  // namespace

std::string MemoryFileSystem::Resolve(std::string_view dosName) const {
  // The separators are converted first because Absolute splits at '/' only.
  return ResolveDosName(Absolute(HostSeparators(dosName)), VolumeLookup(*volume_));
}

bool MemoryFileSystem::ExistsAsWritten(std::string_view name) const {
  const auto n = volume_->Find(ResolveLastAsWritten(Absolute(HostSeparators(name)), VolumeLookup(*volume_)));
  return n != nullptr && !n->directory;
}

DosResult<std::unique_ptr<File>> MemoryFileSystem::Open(std::string_view name, OpenMode mode) {
  using R = DosResult<std::unique_ptr<File>>;
  const std::string path = Resolve(name);
  const auto node = volume_->Find(path);
  if (node == nullptr) return R::Fail(Missing(*volume_, path));
  if (node->directory) return R::Fail(dos::kAccessDenied);
  if (mode != OpenMode::kRead && node->readOnly) return R::Fail(dos::kAccessDenied);
  return R::Of(std::make_unique<MemoryFile>(volume_, node, path, mode));
}

DosResult<std::unique_ptr<File>> MemoryFileSystem::Create(std::string_view name) {
  return CreateAt(Resolve(name));
}

// Takes a finished path, so that Create can pass a resolved DOS name while WriteFile passes a host
// path whose spelling is kept as given.
DosResult<std::unique_ptr<File>> MemoryFileSystem::CreateAt(const std::string& path) {
  using R = DosResult<std::unique_ptr<File>>;
  const Split s = SplitPath(path);
  const auto parent = volume_->Find(s.parent);
  if (parent == nullptr || !parent->directory) return R::Fail(dos::kPathNotFound);
  // The root has no leaf; going on would add a child with an empty name to it.
  if (s.leaf.empty()) return R::Fail(dos::kAccessDenied);
  // The index operator adds an empty entry when the name is new, so every check that can refuse a
  // new file has to come before it. The reference stays valid, as a map does not move its
  // elements.
  std::shared_ptr<Node>& slot = parent->children[s.leaf];
  if (slot == nullptr) {
    slot = std::make_shared<Node>();
  } else {
    if (slot->directory || slot->readOnly) return R::Fail(dos::kAccessDenied);
    // Truncated in place: files that have it open see it empty, as with O_TRUNC.
    volume_->used -= std::min<std::uint64_t>(volume_->used, slot->data.size());
    slot->data.clear();
  }
  slot->time = Now();
  return R::Of(std::make_unique<MemoryFile>(volume_, slot, path, OpenMode::kReadWrite));
}

bool MemoryFileSystem::Exists(std::string_view name) const {
  const auto n = volume_->Find(Resolve(name));
  return n != nullptr && !n->directory;
}

bool MemoryFileSystem::DirectoryExists(std::string_view name) const {
  const auto n = volume_->Find(Resolve(name));
  return n != nullptr && n->directory;
}

// Only the name goes away. Files that have the node open keep it alive and can still use its
// bytes, though the volume counts the space as free at once.
DosError MemoryFileSystem::Remove(std::string_view name) {
  const std::string path = Resolve(name);
  const auto n = volume_->Find(path);
  if (n == nullptr) return Missing(*volume_, path);
  // This also stops the root, which is a folder and has no parent entry to erase.
  if (n->directory || n->readOnly) return dos::kAccessDenied;
  const Split s = SplitPath(path);
  volume_->Find(s.parent)->children.erase(s.leaf);
  volume_->used -= std::min<std::uint64_t>(volume_->used, n->data.size());
  return dos::kOk;
}

DosError MemoryFileSystem::Rename(std::string_view from, std::string_view to) {
  const std::string source = Resolve(from);
  std::string target = Resolve(to);
  const auto node = volume_->Find(source);
  if (node == nullptr) return Missing(*volume_, source);
  // The root hangs under no name, so there is no entry that could be moved.
  if (node == volume_->root) return dos::kAccessDenied;
  Split t = SplitPath(target);
  const auto targetParent = volume_->Find(t.parent);
  if (targetParent == nullptr || !targetParent->directory) return dos::kPathNotFound;
  if (const auto existing = volume_->Find(target); existing != nullptr) {
    if (existing != node) return dos::kAccessDenied;  // DOS never replaces a file by renaming
    // Only the case changes: the new spelling is the one given.
    const auto given = Components(HostSeparators(to));
    if (given.empty()) return dos::kAccessDenied;
    t.leaf = given.back();
  }
  // The added slash limits the test to real descendants: moving "/a" to "/a/b" is refused, while
  // "/ab" is allowed. A folder put under itself would be cut off from the root.
  if (target.starts_with(source + "/")) return dos::kAccessDenied;  // into its own subtree
  const Split s = SplitPath(source);
  // Erase first, then insert: if both names are the same entry, the other order would delete the
  // one just written. The local pointer keeps the node alive in between.
  volume_->Find(s.parent)->children.erase(s.leaf);
  targetParent->children[t.leaf] = node;
  return dos::kOk;
}

// Moves a file over another in one step, where Rename would refuse. Only the name changes hands:
// files that have the old target open keep its old contents.
DosError MemoryFileSystem::Replace(std::string_view from, std::string_view to) {
  const std::string source = Resolve(from);
  const std::string target = Resolve(to);
  const auto node = volume_->Find(source);
  if (node == nullptr) return Missing(*volume_, source);
  if (node->directory) return dos::kAccessDenied;
  const Split t = SplitPath(target);
  const auto targetParent = volume_->Find(t.parent);
  if (targetParent == nullptr || !targetParent->directory) return dos::kPathNotFound;
  if (const auto existing = volume_->Find(target); existing != nullptr) {
    // Replacing a file by itself must end here; going on would give back its bytes although it
    // stays.
    if (existing == node) return dos::kOk;
    if (existing->directory || existing->readOnly) return dos::kAccessDenied;
    volume_->used -= std::min<std::uint64_t>(volume_->used, existing->data.size());
  }
  const Split s = SplitPath(source);
  volume_->Find(s.parent)->children.erase(s.leaf);
  targetParent->children[t.leaf] = node;
  return dos::kOk;
}

DosError MemoryFileSystem::SyncDirectory(std::string_view name) {
  // Nothing here is ever lost; the folder must exist all the same.
  const auto dir = volume_->Find(SplitPath(Resolve(name)).parent);
  return dir != nullptr && dir->directory ? dos::kOk : dos::kPathNotFound;
}

DosResult<std::uint8_t> MemoryFileSystem::GetAttributes(std::string_view name) const {
  const std::string path = Resolve(name);
  const auto n = volume_->Find(path);
  if (n == nullptr) return DosResult<std::uint8_t>::Fail(Missing(*volume_, path));
  std::uint8_t a = n->directory ? attr::kDirectory : attr::kArchive;
  if (n->readOnly) a |= attr::kReadOnly;
  return DosResult<std::uint8_t>::Of(a);
}

DosError MemoryFileSystem::SetAttributes(std::string_view name, std::uint8_t attributes) {
  const std::string path = Resolve(name);
  const auto n = volume_->Find(path);
  if (n == nullptr) return Missing(*volume_, path);
  // A request with the directory bit or 0x08 is refused before anything changes. Of the other bits
  // only read-only is stored; the rest are accepted and dropped, so a file goes on reporting
  // archive whatever was set.
  if ((attributes & (attr::kDirectory | 0x08)) != 0) return dos::kAccessDenied;
  n->readOnly = (attributes & attr::kReadOnly) != 0;
  return dos::kOk;
}

DosResult<DosFileTime> MemoryFileSystem::GetFileTime(std::string_view name) const {
  const std::string path = Resolve(name);
  const auto n = volume_->Find(path);
  if (n == nullptr) return DosResult<DosFileTime>::Fail(Missing(*volume_, path));
  return DosResult<DosFileTime>::Of(n->time);
}

DosError MemoryFileSystem::SetFileTime(std::string_view name, DosFileTime t) {
  const std::string path = Resolve(name);
  const auto n = volume_->Find(path);
  if (n == nullptr) return Missing(*volume_, path);
  n->time = t;
  return dos::kOk;
}

// Entries come out sorted by name because the map is. A folder reports size 0, and there are no
// "." and ".." entries.
DosResult<std::vector<DirEntry>> MemoryFileSystem::List(std::string_view dir) const {
  const auto d = volume_->Find(Resolve(dir));
  if (d == nullptr || !d->directory) return DosResult<std::vector<DirEntry>>::Fail(dos::kPathNotFound);
  std::vector<DirEntry> out;
  for (const auto& [name, child] : d->children)
    out.push_back({name, child->directory, child->directory ? 0 : child->data.size()});
  return DosResult<std::vector<DirEntry>>::Of(std::move(out));
}

std::string MemoryFileSystem::CurrentDirectory() const { return cwd_; }

DosError MemoryFileSystem::ChangeDirectory(std::string_view dir) {
  const std::string path = Resolve(dir);
  const auto d = volume_->Find(path);
  if (d == nullptr || !d->directory) return dos::kPathNotFound;
  // The resolved absolute path is stored, since Absolute puts these components in front of every
  // relative name.
  cwd_ = path;
  return dos::kOk;
}

DosResult<FileIdentity> MemoryFileSystem::IdentityOf(std::string_view name) const {
  const auto n = volume_->Find(Resolve(name));
  if (n == nullptr || n->directory) return DosResult<FileIdentity>::Fail(dos::kFileNotFound);
  return DosResult<FileIdentity>::Of(IdentityOfNode(*n));
}

// An error set by the test wins over everything. Without a capacity the figures set by
// SetFreeSpace are returned as they are; with one, both cluster counts are worked out from the
// bytes.
DosResult<DiskSpace> MemoryFileSystem::FreeSpace() const {
  const Volume& v = *volume_;
  if (v.spaceError != dos::kOk) return DosResult<DiskSpace>::Fail(v.spaceError);
  DiskSpace s = v.space;
  if (v.capacity) {
    const std::uint64_t cluster = std::uint64_t{s.sectorsPerCluster} * s.bytesPerSector;
    // A cluster size of zero would divide by zero, so the counts that were set are left alone.
    if (cluster != 0) {
      const std::uint64_t room = *v.capacity > v.used ? *v.capacity - v.used : 0;
      // Part clusters are not counted: with clusters of 4096 bytes, a capacity of 10000 and 3000
      // used, 7000 bytes of room give 1 free cluster of 2. Larger counts stop at the field's
      // maximum.
      s.freeClusters = static_cast<std::uint32_t>(std::min<std::uint64_t>(room / cluster, UINT32_MAX));
      s.totalClusters = static_cast<std::uint32_t>(std::min<std::uint64_t>(*v.capacity / cluster, UINT32_MAX));
    }
  }
  return DosResult<DiskSpace>::Of(s);
}

// Creates one level only, so the parent must exist already. The path is matched exactly, without
// the DOS name lookup, which lets a test make folders in any spelling.
DosError MemoryFileSystem::MakeDirectory(std::string_view hostPath) {
  const std::string path = Absolute(hostPath);
  const Split s = SplitPath(path);
  const auto parent = volume_->Find(s.parent);
  if (parent == nullptr || !parent->directory) return dos::kPathNotFound;
  if (s.leaf.empty() || parent->children.contains(s.leaf)) return dos::kAccessDenied;
  auto dir = std::make_shared<Node>();
  dir->directory = true;
  dir->time = Now();
  parent->children[s.leaf] = std::move(dir);
  return dos::kOk;
}

DosError MemoryFileSystem::WriteFile(std::string_view hostPath, std::string_view bytes) {
  auto f = CreateAt(Absolute(hostPath));
  if (!f.ok()) return f.error;
  auto w = f.value->WriteAt(0, bytes.data(), bytes.size());
  if (!w.ok()) return w.error;
  // When only part of the bytes fitted, that part stays in the file and the caller is told the
  // disk is full.
  return w.value == bytes.size() ? dos::kOk : dos::kDiskFull;
}

std::optional<std::string> MemoryFileSystem::ReadFile(std::string_view name) const {
  const auto n = volume_->Find(Resolve(name));
  if (n == nullptr || n->directory) return std::nullopt;
  return n->data;
}

void MemoryFileSystem::SetFreeSpace(const DiskSpace& space) { volume_->space = space; }
void MemoryFileSystem::SetFreeSpaceError(DosError error) { volume_->spaceError = error; }
// Lowering the limit below what is used removes nothing; files just cannot grow until enough bytes
// are given back.
void MemoryFileSystem::SetCapacity(std::optional<std::uint64_t> bytes) { volume_->capacity = bytes; }

}  // namespace termello::platform
