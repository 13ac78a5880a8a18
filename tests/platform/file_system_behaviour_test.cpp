// The behaviour every FileSystem shares, run against the real one (in a temporary directory)
// and the in-memory double, so that tests written against the double hold for the real thing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/dos_file_time.hpp"
#include "support/memory_file_system.hpp"
#include "platform/posix_file_system.hpp"
#include "temp_dir.hpp"

namespace termello::platform {
namespace {

// A file system with a working directory to play in, and the means to lay out files in it.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual FileSystem& Fs() = 0;
  virtual std::string Root() const = 0;  // absolute host path of the working directory
  // Lay out the disk with the names exactly as given (no DOS resolution).
  virtual void MakeDir(const std::string& relative) = 0;
  virtual void Put(const std::string& relative, const std::string& bytes) = 0;
};

class PosixBackend final : public Backend {
 public:
  PosixBackend() {
    char buf[4096];
    old_ = ::getcwd(buf, sizeof buf) != nullptr ? buf : "/";
    EXPECT_EQ(fs_.ChangeDirectory(dir_.Path()), dos::kOk);
  }
  ~PosixBackend() override { (void)!::chdir(old_.c_str()); }
  FileSystem& Fs() override { return fs_; }
  std::string Root() const override { return dir_.Path(); }
  void MakeDir(const std::string& relative) override {
    ASSERT_EQ(::mkdir((dir_ / relative).c_str(), 0755), 0) << relative;
  }
  void Put(const std::string& relative, const std::string& bytes) override {
    const int fd = ::open((dir_ / relative).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << relative;
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  }

 private:
  testing::TempDir dir_;
  std::string old_;
  PosixFileSystem fs_;
};

class MemoryBackend final : public Backend {
 public:
  MemoryBackend() {
    EXPECT_EQ(fs_.MakeDirectory("/work"), dos::kOk);
    EXPECT_EQ(fs_.ChangeDirectory("/work"), dos::kOk);
  }
  FileSystem& Fs() override { return fs_; }
  std::string Root() const override { return "/work"; }
  void MakeDir(const std::string& relative) override {
    ASSERT_EQ(fs_.MakeDirectory("/work/" + relative), dos::kOk) << relative;
  }
  void Put(const std::string& relative, const std::string& bytes) override {
    ASSERT_EQ(fs_.WriteFile("/work/" + relative, bytes), dos::kOk) << relative;
  }

 private:
  MemoryFileSystem fs_;
};

using BackendFactory = std::function<std::unique_ptr<Backend>()>;

struct NamedFactory {
  const char* name;
  BackendFactory make;
};

class FileSystemBehaviour : public ::testing::TestWithParam<NamedFactory> {
 protected:
  void SetUp() override { backend_ = GetParam().make(); }
  FileSystem& fs() { return backend_->Fs(); }
  Backend& backend() { return *backend_; }
  std::string Root() const { return backend_->Root(); }
  // The DOS spelling of the working directory: drive, backslashes.
  std::string DosRoot() const {
    std::string s = "C:" + Root();
    for (char& c : s)
      if (c == '/') c = '\\';
    return s;
  }
  std::string Read(const std::string& name) {
    auto f = fs().Open(name, OpenMode::kRead);
    if (!f.ok()) return "<error " + std::to_string(f.error) + ">";
    std::string buf(4096, '\0');
    auto r = f.value->ReadAt(0, buf.data(), buf.size());
    buf.resize(r.value);
    return buf;
  }
  std::unique_ptr<File> OpenRw(const std::string& name) {
    auto f = fs().Open(name, OpenMode::kReadWrite);
    EXPECT_TRUE(f.ok()) << name << " error " << f.error;
    return std::move(f.value);
  }

 private:
  std::unique_ptr<Backend> backend_;
};

// Resolve gives an absolute path for the memory double and a relative one for the real file
// system; both are compared as absolute paths.
std::string Absolute(const std::string& resolved, const std::string& root) {
  return resolved.starts_with('/') ? resolved : root + "/" + resolved;
}

TEST_P(FileSystemBehaviour, ResolvesNamesWithoutRegardToCase) {
  backend().MakeDir("PLAN");
  backend().MakeDir("Sub");
  backend().Put("PLAN/Klasse.DAT", "k");
  backend().Put("PLAN/Termello.Opt", "o");
  backend().Put("data.dat", "lower");
  backend().Put("DATA.DAT", "upper");
  backend().Put("F\x8E" "cher.DAT", "umlaut");  // "FÄcher" in CP437

  struct Case {
    std::string dosName;
    std::string expected;  // relative to the working directory
  };
  const Case cases[] = {
      {"plan\\klasse.dat", "PLAN/Klasse.DAT"},
      {"PLAN/KLASSE.dat", "PLAN/Klasse.DAT"},
      {"Plan\\termello.opt", "PLAN/Termello.Opt"},
      {"c:plan\\\\klasse.dat", "PLAN/Klasse.DAT"},   // drive without path, doubled separator
      {"plan\\neu\\a.dat", "PLAN/neu/a.dat"},        // missing tail keeps its spelling
      {"PLAN\\Neu.Dat", "PLAN/Neu.Dat"},
      {"SUB\\KLASSE.DAT", "Sub/KLASSE.DAT"},
      {"data.dat", "data.dat"},                      // exact spelling preferred
      {"DATA.DAT", "DATA.DAT"},
      {"Data.Dat", "DATA.DAT"},                      // else the first in byte order
      {"f\x84" "cher.dat", "F\x8E" "cher.DAT"},      // "fächer": umlauts fold too
      {"FACHER.DAT", "FACHER.DAT"},                  // an umlaut is no plain letter
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Absolute(fs().Resolve(c.dosName), Root()), Root() + "/" + c.expected) << c.dosName;
  }
  EXPECT_EQ(fs().Resolve(DosRoot() + "\\PLAN\\klasse.DAT"), Root() + "/PLAN/Klasse.DAT");
  EXPECT_EQ(Read("C:\\" + DosRoot().substr(3) + "\\plan\\KLASSE.dat"), "k");
  EXPECT_EQ(Read("data.dat"), "lower");
  EXPECT_EQ(Read("Data.DAT"), "upper");
  EXPECT_TRUE(fs().Exists("plan\\termello.OPT"));
  EXPECT_TRUE(fs().DirectoryExists("plan"));
  EXPECT_FALSE(fs().Exists("plan"));
  EXPECT_FALSE(fs().DirectoryExists("plan\\klasse.dat"));
  EXPECT_TRUE(fs().DirectoryExists(""));  // the current directory, as List("") lists it
  EXPECT_TRUE(fs().DirectoryExists("C:"));
  EXPECT_FALSE(fs().Exists(""));
}

// The names the program makes itself are looked up as written: a file in another case is not
// taken for them, while the folders on the way are still found without regard to case.
TEST_P(FileSystemBehaviour, ExistsAsWrittenTakesTheLastComponentAsWritten) {
  backend().MakeDir("PLAN");
  backend().Put("PLAN/Klasse.DIA", "d");
  backend().Put("PLAN/KLASSE.SAV", "s");
  struct Case {
    const char* name;
    bool exists;
  } const cases[] = {
      {"PLAN/Klasse.DIA", true},
      {"plan\\Klasse.DIA", true},  // the folder in another case
      {"PLAN/KLASSE.DIA", false},
      {"PLAN/Klasse.SAV", false},
      {"PLAN/KLASSE.SAV", true},
      {"PLAN", false},              // a folder is no file
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fs().ExistsAsWritten(c.name), c.exists) << c.name;
    if (c.exists) {
      EXPECT_TRUE(fs().Exists(c.name)) << c.name;
    }
  }
  EXPECT_TRUE(fs().Exists("PLAN/KLASSE.DIA"));  // Exists still finds it without regard to case
}

TEST_P(FileSystemBehaviour, CreatedFileIsNamedAsGiven) {
  backend().MakeDir("Plan");
  auto f = fs().Create("PLAN\\Neu.Dat");
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(Absolute(f.value->Name(), Root()), Root() + "/Plan/Neu.Dat");
  auto list = fs().List("plan");
  ASSERT_TRUE(list.ok());
  ASSERT_EQ(list.value.size(), 1u);
  EXPECT_EQ(list.value[0].name, "Neu.Dat");
}

// Two stations that make a database's dialog file at the same moment: the second must find the
// first one's file, never empty what it has begun to write.
TEST_P(FileSystemBehaviour, CreateNewNeverEmptiesAFileThatExists) {
  {
    auto first = fs().CreateNew("Klasse.DIA");
    ASSERT_TRUE(first.ok());
    const std::uint8_t bytes[3] = {0, 0xD0, 0x07};
    ASSERT_TRUE(first.value->WriteAt(0, bytes, sizeof bytes).ok());
  }
  EXPECT_EQ(fs().CreateNew("klasse.dia").error, dos::kFileExists);
  auto again = fs().Open("Klasse.DIA", OpenMode::kRead);
  ASSERT_TRUE(again.ok());
  const auto size = again.value->Size();
  ASSERT_TRUE(size.ok());
  EXPECT_EQ(size.value, 3u);
}

TEST_P(FileSystemBehaviour, OpenAndCreateFailLikeDos) {
  backend().MakeDir("dir");
  struct Case {
    const char* what;
    DosError got;
    DosError expected;
  };
  const Case cases[] = {
      {"missing file", fs().Open("nix.dat", OpenMode::kRead).error, dos::kFileNotFound},
      {"missing dir", fs().Open("nix\\a.dat", OpenMode::kRead).error, dos::kPathNotFound},
      {"directory", fs().Open("DIR", OpenMode::kReadWrite).error, dos::kAccessDenied},
      {"directory read", fs().Open("dir", OpenMode::kRead).error, dos::kAccessDenied},
      {"create in missing dir", fs().Create("nix\\a.dat").error, dos::kPathNotFound},
      {"create over directory", fs().Create("dir").error, dos::kAccessDenied},
      {"remove missing", fs().Remove("nix.dat"), dos::kFileNotFound},
      {"remove in missing dir", fs().Remove("nix\\a.dat"), dos::kPathNotFound},
      {"remove directory", fs().Remove("dir"), dos::kAccessDenied},
      {"attributes missing", fs().GetAttributes("nix.dat").error, dos::kFileNotFound},
      {"time missing", fs().GetFileTime("nix.dat").error, dos::kFileNotFound},
      {"list missing", fs().List("nix").error, dos::kPathNotFound},
      {"cd missing", fs().ChangeDirectory("nix"), dos::kPathNotFound},
      {"rename missing", fs().Rename("nix.dat", "neu.dat"), dos::kFileNotFound},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST_P(FileSystemBehaviour, ReadsAndWritesAtPositions) {
  auto f = fs().Create("a.dat");
  ASSERT_TRUE(f.ok());
  File& file = *f.value;
  EXPECT_EQ(file.WriteAt(0, "hello", 5).value, 5u);
  EXPECT_EQ(file.WriteAt(8, "xy", 2).value, 2u);  // the gap reads as zeros
  EXPECT_EQ(file.Size().value, 10u);
  char buf[16] = {};
  auto r = file.ReadAt(3, buf, sizeof buf);  // a short read is the end of the file
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(std::string(buf, r.value), std::string("lo\0\0\0xy", 7));
  EXPECT_EQ(file.ReadAt(50, buf, 4).value, 0u);
  EXPECT_EQ(file.Truncate(4), dos::kOk);
  EXPECT_EQ(file.Size().value, 4u);
  EXPECT_EQ(file.Sync(), dos::kOk);
  f.value.reset();
  EXPECT_EQ(Read("A.DAT"), "hell");

  // Create empties an existing file; a file opened for reading refuses to be written.
  auto again = fs().Create("A.dat");
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value->Size().value, 0u);
  auto reader = fs().Open("a.dat", OpenMode::kRead);
  ASSERT_TRUE(reader.ok());
  EXPECT_EQ(reader.value->WriteAt(0, "x", 1).error, dos::kAccessDenied);
  EXPECT_EQ(reader.value->Truncate(0), dos::kAccessDenied);
  auto writer = fs().Open("a.dat", OpenMode::kWrite);
  ASSERT_TRUE(writer.ok());
  EXPECT_EQ(writer.value->WriteAt(0, "w", 1).value, 1u);
  EXPECT_EQ(writer.value->ReadAt(0, buf, 1).error, dos::kAccessDenied);
}

// A view holds what a read of the same bytes gives: from any offset (one inside a page of the
// system's too), short at the end of the file, empty past it.
TEST_P(FileSystemBehaviour, AViewHoldsWhatAReadGives) {
  std::string bytes(10000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  backend().Put("klasse.dat", bytes);
  auto f = fs().Open("klasse.dat", OpenMode::kRead);
  ASSERT_TRUE(f.ok());
  struct Case {
    std::uint64_t offset;
    std::size_t n;
  };
  for (const Case c : {Case{0, 10000}, Case{0, 1}, Case{4097, 5000}, Case{9990, 100}, Case{10000, 5}, Case{20000, 5},
                       Case{3, 0}}) {
    SCOPED_TRACE(::testing::Message() << "offset " << c.offset << ", " << c.n << " bytes");
    std::string read(c.n, '\0');
    const auto r = f.value->ReadAt(c.offset, read.data(), c.n);
    ASSERT_TRUE(r.ok());
    read.resize(r.value);
    auto view = f.value->MapForReading(c.offset, c.n);
    ASSERT_TRUE(view.ok()) << view.error;
    const auto seen = view.value->Bytes();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(seen.data()), seen.size()), read);
    EXPECT_FALSE(view.value->Cut());
  }
  // As a read, a view needs a file opened for reading.
  auto writer = fs().Open("klasse.dat", OpenMode::kWrite);
  ASSERT_TRUE(writer.ok());
  EXPECT_EQ(writer.value->MapForReading(0, 4).error, dos::kAccessDenied);
}

TEST_P(FileSystemBehaviour, ReadOnlyAttributeProtectsTheFile) {
  backend().Put("start.dat", "template");
  backend().MakeDir("dir");
  EXPECT_EQ(fs().GetAttributes("START.DAT").value, attr::kArchive);
  EXPECT_EQ(fs().GetAttributes("DIR").value, attr::kDirectory);

  ASSERT_EQ(fs().SetAttributes("Start.dat", attr::kReadOnly | attr::kHidden), dos::kOk);
  EXPECT_EQ(fs().GetAttributes("start.dat").value, attr::kArchive | attr::kReadOnly);
  EXPECT_EQ(fs().Open("start.dat", OpenMode::kReadWrite).error, dos::kAccessDenied);
  EXPECT_EQ(fs().Open("start.dat", OpenMode::kWrite).error, dos::kAccessDenied);
  EXPECT_EQ(fs().Create("start.dat").error, dos::kAccessDenied);
  EXPECT_EQ(fs().Remove("start.dat"), dos::kAccessDenied);
  EXPECT_EQ(Read("start.dat"), "template");

  // Hidden, system and archive cannot be kept: accepted, ignored. Clearing them all makes the
  // file writable again, which is what a copy of the template needs.
  ASSERT_EQ(fs().SetAttributes("start.dat", 0), dos::kOk);
  EXPECT_EQ(fs().GetAttributes("start.dat").value, attr::kArchive);
  EXPECT_EQ(fs().SetAttributes("start.dat", attr::kSystem | attr::kArchive), dos::kOk);
  EXPECT_EQ(fs().GetAttributes("start.dat").value, attr::kArchive);
  EXPECT_EQ(fs().SetAttributes("start.dat", attr::kDirectory), dos::kAccessDenied);
  EXPECT_EQ(fs().Remove("START.DAT"), dos::kOk);
  EXPECT_FALSE(fs().Exists("start.dat"));
}

TEST_P(FileSystemBehaviour, RenameNeverReplaces) {
  backend().Put("klasse.dat", "data");
  backend().Put("klasse.sav", "old save");
  EXPECT_EQ(fs().Rename("KLASSE.DAT", "klasse.SAV"), dos::kAccessDenied);
  EXPECT_EQ(Read("klasse.sav"), "old save");
  ASSERT_EQ(fs().Remove("klasse.sav"), dos::kOk);
  ASSERT_EQ(fs().Rename("KLASSE.DAT", "Klasse.Sav"), dos::kOk);
  EXPECT_FALSE(fs().Exists("klasse.dat"));
  EXPECT_EQ(Read("klasse.sav"), "data");

  // A rename that changes only the case takes the new spelling.
  ASSERT_EQ(fs().Rename("klasse.sav", "KLASSE.SAV"), dos::kOk);
  auto list = fs().List("");
  ASSERT_TRUE(list.ok());
  ASSERT_EQ(list.value.size(), 1u);
  EXPECT_EQ(list.value[0].name, "KLASSE.SAV");
}

TEST_P(FileSystemBehaviour, ReplacePutsTheNewFileInTheOldOnesPlace) {
  backend().Put("LastDBs.Txt", "old");
  backend().Put("neu.tmp", "new");
  ASSERT_EQ(fs().Replace("neu.tmp", "lastdbs.txt"), dos::kOk);
  EXPECT_FALSE(fs().Exists("neu.tmp"));
  EXPECT_EQ(Read("LastDBs.Txt"), "new");
  auto list = fs().List("");
  ASSERT_TRUE(list.ok());
  ASSERT_EQ(list.value.size(), 1u);
  EXPECT_EQ(list.value[0].name, "LastDBs.Txt");  // the old file's spelling

  backend().Put("b.tmp", "b");
  EXPECT_EQ(fs().Replace("b.tmp", "Termello.loc"), dos::kOk);  // a missing target is made
  EXPECT_EQ(Read("termello.loc"), "b");
  EXPECT_EQ(fs().Replace("nix.tmp", "Termello.loc"), dos::kFileNotFound);

  backend().Put("c.tmp", "c");
  backend().MakeDir("ordner");
  EXPECT_EQ(fs().Replace("c.tmp", "ordner"), dos::kAccessDenied);
  ASSERT_EQ(fs().SetAttributes("termello.loc", attr::kReadOnly), dos::kOk);
  EXPECT_EQ(fs().Replace("c.tmp", "Termello.loc"), dos::kAccessDenied);
  EXPECT_EQ(Read("termello.loc"), "b");
  EXPECT_TRUE(fs().Exists("c.tmp"));
  ASSERT_EQ(fs().SetAttributes("termello.loc", 0), dos::kOk);
}

TEST_P(FileSystemBehaviour, ListsDirectoriesSortedByName) {
  backend().MakeDir("Sub");
  backend().Put("b.dat", "12345");
  backend().Put("A.dat", "1");
  backend().Put("Sub/inner.txt", "xy");
  auto list = fs().List("");
  ASSERT_TRUE(list.ok());
  ASSERT_EQ(list.value.size(), 3u);
  EXPECT_EQ(list.value[0].name, "A.dat");
  EXPECT_EQ(list.value[0].size, 1u);
  EXPECT_EQ(list.value[1].name, "Sub");
  EXPECT_TRUE(list.value[1].isDirectory);
  EXPECT_EQ(list.value[2].name, "b.dat");
  EXPECT_EQ(list.value[2].size, 5u);
  auto sub = fs().List("SUB");
  ASSERT_TRUE(sub.ok());
  ASSERT_EQ(sub.value.size(), 1u);
  EXPECT_EQ(sub.value[0].name, "inner.txt");
}

TEST_P(FileSystemBehaviour, ChangesDirectoryByDosName) {
  backend().MakeDir("Termello");
  backend().Put("Termello/LastDBs.Txt", "*A\r\n*E\r\n");
  ASSERT_EQ(fs().ChangeDirectory("termello"), dos::kOk);
  EXPECT_EQ(fs().CurrentDirectory(), Root() + "/Termello");
  EXPECT_EQ(Read("lastdbs.txt"), "*A\r\n*E\r\n");
  ASSERT_EQ(fs().ChangeDirectory(".."), dos::kOk);
  EXPECT_EQ(fs().CurrentDirectory(), Root());
  EXPECT_EQ(fs().ChangeDirectory(DosRoot() + "\\TERMELLO"), dos::kOk);
  EXPECT_EQ(fs().CurrentDirectory(), Root() + "/Termello");
}

TEST_P(FileSystemBehaviour, FileTimeRoundTrips) {
  backend().Put("start.dat", "t");
  // Winter and summer time, the first DOS day, a leap day, the last even second of a day.
  const DateTime times[] = {
      {2026, 12, 22, 9, 5, 2, 0, 0}, {2025, 7, 1, 14, 30, 58, 0, 0}, {1980, 1, 1, 0, 0, 0, 0, 0},
      {2024, 2, 29, 23, 59, 58, 0, 0}};
  for (const DateTime& t : times) {
    const DosFileTime packed = PackDosFileTime(t);
    ASSERT_EQ(fs().SetFileTime("START.DAT", packed), dos::kOk);
    EXPECT_EQ(fs().GetFileTime("start.dat").value, packed) << t.year << "-" << t.month;
  }
}

TEST_P(FileSystemBehaviour, LocksExcludeOtherFileObjects) {
  backend().Put("klasse.dia", std::string(3, '\0'));
  auto a = OpenRw("klasse.dia");
  auto b = OpenRw("KLASSE.DIA");
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->Lock(3, 4), dos::kOk);
  EXPECT_EQ(a->Lock(3, 4), dos::kOk);  // one's own lock never conflicts
  EXPECT_EQ(b->Lock(6, 2), dos::kLockViolation);
  EXPECT_EQ(b->Lock(7, 1), dos::kOk);  // touching, not overlapping
  EXPECT_TRUE(b->IsLockedElsewhere(0, 4));
  EXPECT_FALSE(a->IsLockedElsewhere(3, 4));
  EXPECT_TRUE(a->IsLockedElsewhere(7, 1));
  EXPECT_FALSE(b->IsLockedElsewhere(0, 3));

  // Closing some other object of the same file keeps a's lock (locks belong to their open file).
  OpenRw("klasse.dia").reset();
  EXPECT_EQ(b->Lock(3, 1), dos::kLockViolation);

  // Unlocking the middle of a region leaves both ends locked.
  ASSERT_EQ(a->Unlock(4, 2), dos::kOk);
  EXPECT_EQ(b->Lock(4, 2), dos::kOk);
  EXPECT_EQ(b->Lock(3, 1), dos::kLockViolation);
  EXPECT_EQ(b->Lock(6, 1), dos::kLockViolation);

  // Destroying the holder releases its locks.
  a.reset();
  EXPECT_EQ(b->Lock(3, 4), dos::kOk);
  EXPECT_FALSE(b->IsLockedElsewhere(3, 4));
}

TEST_P(FileSystemBehaviour, LocksFarBeyondTheEndOfTheFile) {
  backend().Put("klasse.dia", std::string(1, '\0'));
  auto a = OpenRw("klasse.dia");
  auto b = OpenRw("klasse.dia");
  ASSERT_TRUE(a && b);
  // Station presence bytes: 1 byte at 2147483647 - s.
  for (int s = 1; s <= 50; s += 49) {
    const std::uint64_t at = 2147483647u - static_cast<std::uint64_t>(s);
    ASSERT_EQ(a->Lock(at, 1), dos::kOk) << s;
    EXPECT_EQ(b->Lock(at, 1), dos::kLockViolation) << s;
    EXPECT_TRUE(b->IsLockedElsewhere(at, 1)) << s;
    EXPECT_EQ(b->Lock(at - 1, 1), dos::kOk) << s;
  }
  EXPECT_EQ(a->Size().value, 1u);  // locking does not grow the file
  ASSERT_EQ(a->Unlock(2147483646u, 1), dos::kOk);
  EXPECT_EQ(b->Lock(2147483646u, 1), dos::kOk);
}

TEST_P(FileSystemBehaviour, FilesOpenedForReadingLockExclusively) {
  // A read-only fileblock still takes its own slot and presence locks; they must exclude.
  backend().Put("klasse.dia", std::string(3, '\0'));
  auto a = fs().Open("klasse.dia", OpenMode::kRead);
  auto b = fs().Open("klasse.dia", OpenMode::kRead);
  ASSERT_TRUE(a.ok() && b.ok());
  ASSERT_EQ(a.value->Lock(3, 1), dos::kOk);
  EXPECT_EQ(b.value->Lock(3, 1), dos::kLockViolation);
  EXPECT_TRUE(b.value->IsLockedElsewhere(3, 1));
}

TEST_P(FileSystemBehaviour, EmptyLockRegionIsNothing) {
  backend().Put("klasse.dia", "x");
  auto a = OpenRw("klasse.dia");
  auto b = OpenRw("klasse.dia");
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->Lock(0, 0), dos::kOk);
  EXPECT_EQ(b->Lock(0, 1000), dos::kOk);
  EXPECT_FALSE(a->IsLockedElsewhere(5, 0));
}

// Closing reports success once; the file refuses everything after it and gives up its locks,
// as a closed descriptor gives up those of its open file description.
TEST_P(FileSystemBehaviour, AClosedFileRefusesEverythingAndGivesUpItsLocks) {
  backend().Put("klasse.dat", "data");
  auto a = OpenRw("klasse.dat");
  auto b = OpenRw("klasse.dat");
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->Lock(0, 4), dos::kOk);
  ASSERT_EQ(b->Lock(0, 4), dos::kLockViolation);
  EXPECT_EQ(a->Close(), dos::kOk);
  EXPECT_EQ(a->Close(), dos::kOk);  // nothing left to close
  char buf[4];
  EXPECT_EQ(a->ReadAt(0, buf, 4).error, dos::kInvalidHandle);
  EXPECT_EQ(a->WriteAt(0, "x", 1).error, dos::kInvalidHandle);
  EXPECT_EQ(a->Size().error, dos::kInvalidHandle);
  EXPECT_EQ(a->Truncate(0), dos::kInvalidHandle);
  EXPECT_EQ(a->Sync(), dos::kInvalidHandle);
  EXPECT_EQ(a->MapForReading(0, 4).error, dos::kInvalidHandle);
  EXPECT_NE(a->Lock(0, 1), dos::kOk);
  EXPECT_EQ(b->Lock(0, 4), dos::kOk);
  EXPECT_EQ(Read("klasse.dat"), "data");
}

// A folder is committed through the name of a file in it, whether that file exists or not.
TEST_P(FileSystemBehaviour, SyncDirectoryCommitsTheFolderOfAName) {
  backend().MakeDir("Save");
  backend().Put("klasse.dat", "x");
  EXPECT_EQ(fs().SyncDirectory("klasse.dat"), dos::kOk);
  EXPECT_EQ(fs().SyncDirectory("SAVE\\KLASSE.SAV"), dos::kOk);
  EXPECT_EQ(fs().SyncDirectory(DosRoot() + "\\neu.dat"), dos::kOk);
  EXPECT_EQ(fs().SyncDirectory("fehlt\\klasse.sav"), dos::kPathNotFound);
}

TEST_P(FileSystemBehaviour, FreeSpaceFitsSignedThirtyTwoBitTotals) {
  auto s = fs().FreeSpace();
  ASSERT_TRUE(s.ok());
  const std::uint64_t cluster = std::uint64_t{s.value.sectorsPerCluster} * s.value.bytesPerSector;
  EXPECT_EQ(s.value.bytesPerSector, 512u);
  EXPECT_GE(s.value.sectorsPerCluster, 1u);
  EXPECT_LE(s.value.totalClusters * cluster, 2147483647u);
  EXPECT_LE(s.value.freeClusters, s.value.totalClusters);
}

INSTANTIATE_TEST_SUITE_P(
    Backends, FileSystemBehaviour,
    ::testing::Values(NamedFactory{"Posix", [] { return std::unique_ptr<Backend>(new PosixBackend); }},
                      NamedFactory{"Memory", [] { return std::unique_ptr<Backend>(new MemoryBackend); }}),
    [](const ::testing::TestParamInfo<NamedFactory>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace termello::platform
