// The directory list: DOS wildcards, what a directory shows, changing directories inside the
// list, choosing a file, Esc.
#include "toolkit/dir_list.hpp"

#include <gtest/gtest.h>

#include <map>

#include "toolkit/screen_fixture.hpp"
#include "toolkit/status.hpp"

namespace termello::toolkit {
namespace {

namespace key = platform::key;
using platform::DirEntry;
using platform::DosError;
template <class T>
using Result = platform::DosResult<T>;

// A file system of directory listings only: what the list reads.
class ListingFileSystem : public platform::FileSystem {
 public:
  // Keys are absolute paths with forward slashes and no slash at the end, matched exactly,
  // including case. Entries come back in the order stored here, so any sorting seen in a test is
  // the list's own.
  std::map<std::string, std::vector<DirEntry>> dirs;
  std::string current = "/home/pupil";

  // Turns a DOS name into a key form of dirs: "C:\home\pupil" becomes "/home/pupil", and "old"
  // becomes "/home/pupil/old". Dots are not folded, so ".." stays in the result.
  std::string Resolve(std::string_view n) const override {
    std::string s(n);
    // The drive goes first, so that the test for a leading slash below sees "C:\home" as absolute.
    if (s.size() >= 2 && s[1] == ':') s.erase(0, 2);
    for (char& c : s)
      if (c == '\\') c = '/';
    return s.empty() || s[0] != '/' ? current + "/" + s : s;
  }
  Result<std::vector<DirEntry>> List(std::string_view dir) const override {
    const auto it = dirs.find(std::string(dir));
    // A directory without a key is an error, while a key with an empty vector is a readable, empty
    // directory.
    if (it == dirs.end()) return Result<std::vector<DirEntry>>::Fail(platform::dos::kPathNotFound);
    return Result<std::vector<DirEntry>>::Of(it->second);
  }
  std::string CurrentDirectory() const override { return current; }

  // The remaining operations answer with fixed DOS errors, so a list that relied on one of them
  // would fail its test.
  Result<std::unique_ptr<platform::File>> Open(std::string_view, platform::OpenMode) override {
    return Result<std::unique_ptr<platform::File>>::Fail(platform::dos::kFileNotFound);
  }
  Result<std::unique_ptr<platform::File>> Create(std::string_view) override {
    return Result<std::unique_ptr<platform::File>>::Fail(platform::dos::kAccessDenied);
  }
  bool Exists(std::string_view) const override { return false; }
  bool DirectoryExists(std::string_view d) const override { return dirs.count(std::string(d)) > 0; }
  DosError Remove(std::string_view) override { return platform::dos::kAccessDenied; }
  DosError Rename(std::string_view, std::string_view) override { return platform::dos::kAccessDenied; }
  Result<std::uint8_t> GetAttributes(std::string_view) const override {
    return Result<std::uint8_t>::Fail(platform::dos::kFileNotFound);
  }
  DosError SetAttributes(std::string_view, std::uint8_t) override { return platform::dos::kAccessDenied; }
  Result<platform::DosFileTime> GetFileTime(std::string_view) const override {
    return Result<platform::DosFileTime>::Fail(platform::dos::kFileNotFound);
  }
  DosError SetFileTime(std::string_view, platform::DosFileTime) override { return platform::dos::kAccessDenied; }
  // Refusing this means the list can move about only by keeping track of its own path.
  DosError ChangeDirectory(std::string_view) override { return platform::dos::kPathNotFound; }
  Result<platform::DiskSpace> FreeSpace() const override {
    return Result<platform::DiskSpace>::Fail(platform::dos::kInvalidDrive);
  }
};

// The pattern has to cover the whole name, so "klasse.dat.bak" fails "*.dat". A "?" stands for
// exactly one character, which is why "ac.dat" fails "a?c.dat". The exception is "*.*", which also
// takes a name without a dot.
TEST(DosPatternTest, WildcardsMatchWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  const Case cases[] = {
      {"KLASSE.DAT", "*.dat", true},  {"klasse.Dat", "*.DAT", true}, {"klasse.dat.bak", "*.dat", false},
      {"Start.dat", "*.dat", true},   {"a.ix", "*.dat", false},      {"noext", "*.*", true},
      {"abc.dat", "a?c.dat", true},   {"ac.dat", "a?c.dat", false},  {"x.dat", "*", true},
      {"", "*.dat", false},           {"dat", "*.dat", false},       {"a.datx", "*.dat*", true},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesDosPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

class DirListTest : public testing::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    // Stored out of order and with one file that "*.dat" must drop, so that both sorting and
    // filtering show in the results.
    fs.dirs["/home/pupil"] = {{"zeta.dat", false, 10}, {"Alpha.DAT", false, 10}, {"notes.txt", false, 1},
                              {"old", true, 0},        {"beta.dat", false, 5}};
    fs.dirs["/home/pupil/old"] = {{"2019.dat", false, 1}};
    fs.dirs["/home"] = {{"pupil", true, 0}};
    ASSERT_EQ(list.Init(Rect{20, 7, 60, 18}, StandardListColours(), fs), status::kOk);
  }
  // Declared before the list, so it is destroyed after it.
  ListingFileSystem fs;
  DirectoryList list;
};

TEST_F(DirListTest, FilesFirstSortedThenDirectoriesThenTheParent) {
  std::vector<std::string> shown;
  for (const auto& e : list.Entries("/home/pupil", "*.dat")) shown.push_back(e.shown);
  // The pattern applies to files only: notes.txt is gone, but "[old]" stays although it does not
  // match.
  EXPECT_EQ(shown, (std::vector<std::string>{"Alpha.DAT", "beta.dat", "zeta.dat", "[old]", "[..]"}));
  // The root has no parent entry; an unreadable directory shows only the way up.
  fs.dirs["/"] = {{"home", true, 0}};
  EXPECT_EQ(list.Entries("/", "*.dat").size(), 1u);
  EXPECT_EQ(list.Entries("/nowhere", "*.dat").back().shown, "[..]");
}

TEST_F(DirListTest, ChoosingAFileGivesItsFullPathEscGivesBackslash) {
  bool drawn = false;
  // The hook runs inside Run() while it waits, the moment at which the list can be checked on the
  // screen. The flag limits the checks to the first poll, before Down has moved anything. The hook
  // must pass on KeyPressed(), or the wait would not notice the scripted keys.
  list.Commands().hooks.keyPressed = [&] {
    if (!drawn) {
      drawn = true;
      EXPECT_EQ(Utf8(20, 7, 9), "Alpha.DAT");
      EXPECT_EQ(Utf8(20, 10, 5), "[old]");
      EXPECT_NE(Line(6).find(" /home/pupil "), std::string::npos) << Dump();
    }
    return Input().KeyPressed();
  };
  Term().Key(key::kDown).Key(key::kEnter);
  EXPECT_EQ(list.Run("*.dat"), "/home/pupil/beta.dat");  // no directory: the current one
  // Without this, a hook that was not called would let the checks inside it pass unnoticed.
  EXPECT_TRUE(drawn);
  Term().Key(key::kDown).Key(key::kEsc);
  EXPECT_EQ(list.Run("*.dat"), "\\");
}

TEST_F(DirListTest, DirectoriesAreEnteredAndLeftInsideTheList) {
  // Up to /home, back into pupil, into old, choose its file.
  Term().Key(key::kEnd).Key(key::kEnter);   // [..]
  // /home shows "[pupil]" and then "[..]", so Home is the way back down.
  Term().Key(key::kHome).Key(key::kEnter);  // [pupil]
  // End lands on "[..]", the last entry, and Up steps to "[old]" just before it.
  Term().Key(key::kEnd).Key(key::kUp).Key(key::kEnter);  // [old]
  // No movement is needed: the only file sorts before "[..]", and the bar starts on the first
  // entry.
  Term().Key(key::kEnter);                               // 2019.dat
  EXPECT_EQ(list.Run("C:\\home\\pupil\\*.dat"), "/home/pupil/old/2019.dat");
  // Each key was used, so no step ended the list early.
  EXPECT_TRUE(Term().ScriptDone());
}

}  // namespace
}  // namespace termello::toolkit
