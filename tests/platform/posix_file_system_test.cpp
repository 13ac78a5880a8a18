// What only the real file system can show: locks between processes, statvfs figures turned into
// DOS 36h figures, the host side of names and attributes, and views of a file cut shorter.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_name.hpp"
#include "platform/posix_file_system.hpp"
#include "temp_dir.hpp"

namespace termello::platform {
namespace {

class PosixFileSystemTest : public ::testing::Test {
 protected:
  void Put(const std::string& name, const std::string& bytes) {
    const int fd = ::open((dir_ / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  }
  testing::TempDir dir_;
  PosixFileSystem fs_;
};

// A second process holds a lock until told to let go. The child talks through two pipes only.
class LockingChild {
 public:
  LockingChild(const std::string& path, std::uint64_t offset, std::uint64_t length) {
    int up[2], down[2];
    if (::pipe(up) != 0 || ::pipe(down) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(up[0]);
      ::close(down[1]);
      PosixFileSystem fs;
      auto f = fs.Open(path, OpenMode::kReadWrite);
      const char ok = f.ok() && f.value->Lock(offset, length) == dos::kOk ? 'L' : 'E';
      (void)!::write(up[1], &ok, 1);
      char c;
      (void)!::read(down[0], &c, 1);  // wait for the parent
      ::_exit(0);
    }
    ::close(up[1]);
    ::close(down[0]);
    up_ = up[0];
    down_ = down[1];
  }
  ~LockingChild() { Release(); }
  LockingChild(const LockingChild&) = delete;
  LockingChild& operator=(const LockingChild&) = delete;

  bool Locked() {
    char c = 0;
    return ::read(up_, &c, 1) == 1 && c == 'L';
  }
  void Release() {
    if (pid_ <= 0) return;
    ::close(down_);  // EOF ends the child's wait
    ::close(up_);
    int status;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int up_ = -1;
  int down_ = -1;
};

// The descriptor a closed file gave up goes to the next file opened; the first file's end must
// not close it a second time under the other's hands.
TEST_F(PosixFileSystemTest, AClosedFileNeverClosesItsDescriptorAgain) {
  Put("a.dat", "first");
  Put("b.dat", "second");
  auto a = fs_.Open(dir_ / "a.dat", OpenMode::kRead);
  ASSERT_TRUE(a.ok());
  ASSERT_EQ(a.value->Close(), dos::kOk);
  auto b = fs_.Open(dir_ / "b.dat", OpenMode::kRead);
  ASSERT_TRUE(b.ok());
  a.value.reset();
  char buf[6];
  auto r = b.value->ReadAt(0, buf, sizeof buf);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(std::string(buf, r.value), "second");
}

// Bytes of the file under a view, as the view must show them while the file is whole.
std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(1 + i % 253);  // never zero
  return s;
}

std::string Seen(const FileView& v) {
  std::string s;
  for (const std::uint8_t b : v.Bytes()) s.push_back(static_cast<char>(b));  // every page touched
  return s;
}

// Another program cuts the file while a view of it is read (a copy written over it): the pages
// it lost read as zeros, the view says Cut, and the program goes on. A second view of a file
// nobody cut is not taken for the cut one.
TEST_F(PosixFileSystemTest, AFileCutUnderAViewReadsAsZerosAndSaysSo) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::string bytes = Pattern(4 * page + 100);
  Put("cut.dat", bytes);
  Put("whole.dat", bytes);
  auto cut = fs_.Open(dir_ / "cut.dat", OpenMode::kRead);
  auto whole = fs_.Open(dir_ / "whole.dat", OpenMode::kRead);
  ASSERT_TRUE(cut.ok() && whole.ok());
  auto first = whole.value->MapForReading(0, bytes.size());
  auto view = cut.value->MapForReading(10, bytes.size());  // not at a page's start
  ASSERT_TRUE(view.ok() && first.ok());
  ASSERT_EQ(::truncate((dir_ / "cut.dat").c_str(), static_cast<off_t>(page + 50)), 0);
  const std::string seen = Seen(*view.value);
  ASSERT_EQ(seen.size(), bytes.size() - 10);
  // What is left of the file's last page still reads as the file (zeros after its new end);
  // from the next page on everything reads as zero.
  EXPECT_EQ(seen.substr(0, page + 40), bytes.substr(10, page + 40));
  EXPECT_EQ(seen.substr(2 * page - 10), std::string(bytes.size() - 2 * page, '\0'));
  EXPECT_TRUE(view.value->Cut());
  EXPECT_EQ(Seen(*first.value), bytes);
  EXPECT_FALSE(first.value->Cut());
  // A view made after the cut sees the file as it is now.
  auto after = cut.value->MapForReading(0, bytes.size());
  ASSERT_TRUE(after.ok());
  EXPECT_EQ(Seen(*after.value), bytes.substr(0, page + 50));
}

// The end a SIGBUS gives: the signal's, or under AddressSanitizer (whose handler the process had
// before) its report and exit code 1.
bool EndedByTheBusError(int status) {
#if defined(__SANITIZE_ADDRESS__)
  if (WIFEXITED(status) && WEXITSTATUS(status) == 1) return true;
#endif
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGBUS;
}

// Only a view's pages are taken care of: a cut file mapped by anyone else still ends the process
// with SIGBUS, as it would without views.
TEST_F(PosixFileSystemTest, ABusErrorOutsideTheViewsStillEndsTheProcess) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  Put("mine.dat", Pattern(2 * page));
  Put("other.dat", Pattern(2 * page));
  const std::string other = dir_ / "other.dat";
  EXPECT_EXIT(
      {
        auto f = fs_.Open(dir_ / "mine.dat", OpenMode::kRead);
        auto view = f.value->MapForReading(0, 2 * page);
        const int fd = ::open(other.c_str(), O_RDONLY);
        auto* p = static_cast<volatile const char*>(::mmap(nullptr, 2 * page, PROT_READ, MAP_SHARED, fd, 0));
        if (!view.ok() || p == MAP_FAILED || ::truncate(other.c_str(), 0) != 0) ::_exit(3);
        (void)p[page];
        ::_exit(0);
      },
      EndedByTheBusError, "");
}

// A name found as written comes back in the host's form whatever separators it was given with;
// one that exists only in another case is found without regard to it; where both exist, the one
// written wins.
TEST_F(PosixFileSystemTest, NamesResolveToTheirHostFormAsWrittenFirst) {
  ASSERT_EQ(::mkdir((dir_ / "Plan").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dir_ / "Both").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dir_ / "both").c_str(), 0755), 0);
  Put("Plan/klasse.dat", "x");
  Put("Both/a.dat", "x");
  Put("both/a.dat", "x");
  std::string dos = "C:" + dir_.Path();
  std::replace(dos.begin(), dos.end(), '/', '\\');
  const std::string root = dir_.Path();
  struct Case {
    std::string name, resolved;
  };
  for (const Case& c : {Case{root + "/Plan/klasse.dat", root + "/Plan/klasse.dat"},
                        Case{dos + "\\Plan\\klasse.dat", root + "/Plan/klasse.dat"},
                        Case{root + "//Plan///klasse.dat", root + "/Plan/klasse.dat"},
                        Case{root + "/Plan/", root + "/Plan"},
                        Case{root + "/PLAN/KLASSE.DAT", root + "/Plan/klasse.dat"},
                        Case{root + "/Plan/neu.dat", root + "/Plan/neu.dat"},
                        Case{root + "/both/a.dat", root + "/both/a.dat"},
                        Case{root + "/BOTH/a.dat", root + "/Both/a.dat"}}) {
    EXPECT_EQ(fs_.Resolve(c.name), c.resolved) << c.name;
  }
}

// On the local disk of the tests a commit is not begun early: Sync does it, as two commits at
// once would only queue up there.
TEST_F(PosixFileSystemTest, ALocalFileLeavesItsCommitToSync) {
  Put("a.dat", "a");
  auto a = fs_.Open(dir_ / "a.dat", OpenMode::kReadWrite);
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(a.value->BeginSync(), dos::kInvalidFunction);
  EXPECT_EQ(a.value->Sync(), dos::kOk);
}

// Commits that run at the same time (begun on threads, as on a network file system): a written
// file, one opened for reading and a device (which has nothing to commit) commit together
// without a failure; a commit begun and never waited for ends before its file closes, and a
// second begin while one runs waits for the same one.
TEST_F(PosixFileSystemTest, FilesCommitTogetherAndACommitBegunEndsBeforeTheClose) {
  PosixFileSystem fs(CommitOverlap::kAlways);
  Put("a.dat", "a");
  Put("b.dat", "b");
  auto a = fs.Open(dir_ / "a.dat", OpenMode::kReadWrite);
  auto b = fs.Open(dir_ / "b.dat", OpenMode::kRead);
  auto device = fs.Open("/dev/null", OpenMode::kWrite);
  ASSERT_TRUE(a.ok() && b.ok() && device.ok());
  ASSERT_TRUE(a.value->WriteAt(1, "A", 1).ok());
  File* const all[3] = {a.value.get(), device.value.get(), b.value.get()};
  EXPECT_EQ(SyncTogether(all), dos::kOk);
  File* const deviceLast[2] = {a.value.get(), device.value.get()};
  EXPECT_EQ(SyncTogether(deviceLast), dos::kOk);

  ASSERT_EQ(a.value->BeginSync(), dos::kOk);
  ASSERT_EQ(a.value->BeginSync(), dos::kOk);
  EXPECT_EQ(a.value->Sync(), dos::kOk);
  EXPECT_EQ(a.value->Sync(), dos::kOk);  // none under way: it commits by itself
  ASSERT_EQ(a.value->BeginSync(), dos::kOk);
  EXPECT_EQ(a.value->Close(), dos::kOk);
  ASSERT_EQ(b.value->BeginSync(), dos::kOk);
  b.value.reset();  // the destructor waits for it too
  char buf[2];
  auto again = fs.Open(dir_ / "a.dat", OpenMode::kRead);
  ASSERT_TRUE(again.ok());
  ASSERT_EQ(again.value->ReadAt(0, buf, 2).value, 2u);
  EXPECT_EQ(std::string(buf, 2), "aA");
}

TEST_F(PosixFileSystemTest, LocksExcludeOtherProcesses) {
  Put("klasse.dia", std::string(3, '\0'));
  const std::uint64_t presence = 2147483647u - 7;  // station 7, far beyond the end of the file
  auto mine = fs_.Open(dir_ / "KLASSE.DIA", OpenMode::kReadWrite);
  ASSERT_TRUE(mine.ok());
  {
    LockingChild child(dir_ / "klasse.dia", presence, 1);
    ASSERT_TRUE(child.Locked());
    EXPECT_EQ(mine.value->Lock(presence, 1), dos::kLockViolation);
    EXPECT_TRUE(mine.value->IsLockedElsewhere(presence - 3, 4));
    EXPECT_EQ(mine.value->Lock(presence - 1, 1), dos::kOk);
    child.Release();  // the process ends: its locks go with it
  }
  EXPECT_FALSE(mine.value->IsLockedElsewhere(presence, 1));
  EXPECT_EQ(mine.value->Lock(presence, 1), dos::kOk);

  // And the other way round: the child cannot take what this process holds.
  LockingChild second(dir_ / "klasse.dia", presence, 1);
  EXPECT_FALSE(second.Locked());
}

TEST_F(PosixFileSystemTest, ReadLockOnAFileWeMayNotWriteStillExcludesWriters) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write every file";
  Put("ro.dia", "x");
  ASSERT_EQ(::chmod((dir_ / "ro.dia").c_str(), 0444), 0);
  auto reader = fs_.Open(dir_ / "ro.dia", OpenMode::kRead);
  ASSERT_TRUE(reader.ok());
  ASSERT_EQ(reader.value->Lock(0, 1), dos::kOk);
  ASSERT_EQ(::chmod((dir_ / "ro.dia").c_str(), 0644), 0);
  auto writer = fs_.Open(dir_ / "ro.dia", OpenMode::kReadWrite);
  ASSERT_TRUE(writer.ok());
  EXPECT_EQ(writer.value->Lock(0, 1), dos::kLockViolation);
}

TEST_F(PosixFileSystemTest, ReadOnlyAttributeIsTheOwnerWriteBit) {
  Put("start.dat", "t");
  ASSERT_EQ(fs_.SetAttributes(dir_ / "start.dat", attr::kReadOnly), dos::kOk);
  struct stat st {};
  ASSERT_EQ(::stat((dir_ / "start.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);
  ASSERT_EQ(fs_.SetAttributes(dir_ / "start.dat", 0), dos::kOk);
  ASSERT_EQ(::stat((dir_ / "start.dat").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);
}

TEST_F(PosixFileSystemTest, OpenFilesAreClosedOnExec) {
  Put("a.dat", "x");
  auto created = fs_.Create(dir_ / "b.dat");
  auto opened = fs_.Open(dir_ / "A.DAT", OpenMode::kRead);
  ASSERT_TRUE(created.ok() && opened.ok());
  int found = 0;
  for (int fd = 0; fd < 1024; ++fd) {
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    const std::string path(target, static_cast<std::size_t>(n));
    if (path != dir_ / "b.dat" && path != dir_ / "a.dat") continue;
    ++found;
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << path;
  }
  EXPECT_EQ(found, 2);
}

TEST_F(PosixFileSystemTest, DotComponentsAndRelativeNamesStayUsable) {
  ASSERT_EQ(::mkdir((dir_ / "Plan").c_str(), 0755), 0);
  Put("Plan/Klasse.DAT", "k");
  const std::string dos = dir_.Path() + "/plan/./../PLAN/klasse.dat";
  EXPECT_EQ(fs_.Resolve(dos), dir_.Path() + "/Plan/./../Plan/Klasse.DAT");
  EXPECT_TRUE(fs_.Exists(dos));
  EXPECT_EQ(fs_.Resolve(""), "");
}

// Names on disk are UTF-8, the program's names CP437: a user types "Jürgen" and the program
// holds J\x81rgen, which must still find the directory the system spells J\xC3\xBCrgen, in any
// case. A name stored in CP437 bytes by an earlier run is found as before.
TEST_F(PosixFileSystemTest, UmlautsInTheProgramsNamesFindTheSystemsUtf8Names) {
  ASSERT_EQ(::mkdir((dir_ / "J\xC3\xBCrgen").c_str(), 0755), 0);
  Put("J\xC3\xBCrgen/Pl\xC3\xA4ne.dat", "x");
  Put("M\x81ller.dat", "y");
  const std::string base = dir_.Path() + "/";
  EXPECT_TRUE(fs_.Exists(base + "J\x81rgen/Pl\x84ne.dat"));
  EXPECT_TRUE(fs_.Exists(base + "J\x81RGEN\\PL\x8ENE.DAT"));  // upper-cased, "\\" separators
  EXPECT_TRUE(fs_.DirectoryExists(base + "j\x9Argen"));
  EXPECT_EQ(fs_.Resolve(base + "J\x81RGEN/PL\x8ENE.DAT"), base + "J\xC3\xBCrgen/Pl\xC3\xA4ne.dat");
  EXPECT_TRUE(fs_.Exists(base + "M\x9ALLER.DAT"));
  EXPECT_FALSE(fs_.Exists(base + "J\x81rgen/Plane.dat"));
  // Looked up as written, the CP437 spelling still finds the UTF-8 name, but no other case.
  EXPECT_TRUE(fs_.ExistsAsWritten(base + "j\x81rgen/Pl\x84ne.dat"));
  EXPECT_FALSE(fs_.ExistsAsWritten(base + "J\x81rgen/PL\x8ENE.DAT"));
}

// A name typed with umlauts was created in CP437 bytes, which `ls` shows as "B?cher.Dat" and
// which no other program can type. New names are UTF-8 on disk; the directory listing and the
// current directory come back in the program's CP437, so a name picked from a list finds its file.
TEST_F(PosixFileSystemTest, NewNamesWithUmlautsAreUtf8OnDiskAndListedInCp437) {
  const std::string base = dir_.Path() + "/";
  ASSERT_TRUE(fs_.Create(base + "B\x81" "cher.Dat").ok());
  EXPECT_TRUE(std::filesystem::exists(dir_ / "B\xC3\xBC" "cher.Dat"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "B\x81" "cher.Dat"));
  ASSERT_EQ(::mkdir((dir_ / "S\xC3\xA4tze").c_str(), 0755), 0);
  ASSERT_TRUE(fs_.Create(base + "s\x84tze/Neu \x94l.dat").ok());  // an existing folder, a new file
  EXPECT_TRUE(std::filesystem::exists(dir_ / "S\xC3\xA4tze/Neu \xC3\xB6l.dat"));

  Put("Euro\xE2\x82\xAC.dat", "e");  // "€" has no CP437 byte: listed as on disk
  const auto listed = fs_.List(dir_.Path());
  ASSERT_TRUE(listed.ok());
  std::vector<std::string> names;
  for (const auto& e : listed.value) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"B\x81" "cher.Dat", "Euro\xE2\x82\xAC.dat", "S\x84tze"}));
  for (const auto& n : names) EXPECT_TRUE(fs_.Exists(base + n) || fs_.DirectoryExists(base + n)) << n;

  const std::filesystem::path before = std::filesystem::current_path();
  ASSERT_EQ(fs_.ChangeDirectory(base + "S\x84tze"), 0);
  EXPECT_EQ(fs_.CurrentDirectory(), base + "S\x84tze");
  EXPECT_TRUE(fs_.Exists(fs_.CurrentDirectory() + "/neu \x94l.DAT"));
  std::filesystem::current_path(before);
}

TEST(NameSpelling, ProgramAndHostSpellingsMapOntoEachOther) {
  struct Case {
    const char* program;  // CP437, as the program holds it
    const char* host;     // as the disk spells it
  } const cases[] = {
      {"klasse.Dat", "klasse.Dat"},
      {"B\x81" "cher 7b.Dat", "B\xC3\xBC" "cher 7b.Dat"},
      {"\x8E\x99\x9A\xE1", "\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F"},
      // "€" has no CP437 byte: such a name stays as the disk spells it, both ways.
      {"Euro\xE2\x82\xAC", "Euro\xE2\x82\xAC"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HostSpelling(c.program), c.host) << c.program;
    EXPECT_EQ(ProgramSpelling(c.host), c.program) << c.host;
  }
  // Bytes that are no UTF-8 from the disk stay as they are.
  EXPECT_EQ(ProgramSpelling("M\x81ller"), "M\x81ller");
}

TEST(DiskSpaceFromStatvfs, GivesDos36hFiguresThatFitSignedTotals) {
  struct Case {
    const char* what;
    std::uint64_t fragment, total, free;
    DiskSpace expected;  // sectors per cluster, free clusters, bytes per sector, total clusters
  };
  const Case cases[] = {
      {"4 KiB blocks", 4096, 1000, 500, {8, 500, 512, 1000}},
      {"1 KiB blocks", 1024, 3000, 10, {2, 10, 512, 3000}},
      {"small fragments count as sectors", 256, 1000, 100, {1, 50, 512, 500}},
      {"exactly at the limit", 4096, 524287, 524287, {8, 524287, 512, 524287}},
      {"a large volume is clipped", 4096, 1ull << 32, 1ull << 30, {8, 524287, 512, 524287}},
      {"a huge volume does not overflow", 1ull << 20, 1ull << 40, 1ull << 39, {2048, 2047, 512, 2047}},
      {"no fragment size", 0, 100, 100, {1, 0, 512, 0}},
  };
  for (const Case& c : cases) {
    const DiskSpace s = DiskSpaceFromStatvfs(c.fragment, c.total, c.free);
    EXPECT_EQ(s.sectorsPerCluster, c.expected.sectorsPerCluster) << c.what;
    EXPECT_EQ(s.bytesPerSector, c.expected.bytesPerSector) << c.what;
    EXPECT_EQ(s.totalClusters, c.expected.totalClusters) << c.what;
    EXPECT_EQ(s.freeClusters, c.expected.freeClusters) << c.what;
    const std::int64_t cluster = std::int64_t{s.sectorsPerCluster} * s.bytesPerSector;
    EXPECT_LE(s.totalClusters * cluster, 2147483647) << c.what;
  }
}

}  // namespace
}  // namespace termello::platform
