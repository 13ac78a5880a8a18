// The directory list: masks and DOS wildcard matching, what a directory shows (order, "[..]",
// the note of a directory without files, the path on the frame), moving between directories
// without touching the process's current directory, choosing and cancelling, scrolling, mouse,
// letter jumps, idle hooks and the creation failures.
#include "toolkit/directory_list.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/cp437.hpp"
#include "support/memory_file_system.hpp"
#include "platform/posix_file_system.hpp"
#include "toolkit/directory_mask.hpp"
#include "toolkit/screen_fixture.hpp"
#include "toolkit/status.hpp"

namespace termello::toolkit {
namespace {

namespace key = platform::key;

// Test trees are built on the in-memory file system: directories with their parents, files
// with any content.
void MakeDirectories(platform::MemoryFileSystem& fs, const std::string& path) {
  if (path == "/" || fs.DirectoryExists(path)) return;
  MakeDirectories(fs, ParentPath(path));
  ASSERT_EQ(fs.MakeDirectory(path), platform::dos::kOk) << path;
}
void AddFile(platform::MemoryFileSystem& fs, const std::string& dir, const std::string& name) {
  MakeDirectories(fs, dir);
  ASSERT_EQ(fs.WriteFile(JoinPath(dir, name), "x"), platform::dos::kOk) << name;
}

// --- masks ---

TEST(DirectoryMaskTest, MasksSplitIntoDirectoryAndPattern) {
  struct Case {
    const char* mask;
    const char* directory;
    const char* pattern;
  };
  const Case cases[] = {
      {"C:\\Termello\\*.dat", "/Termello", "*.dat"},
      {"/home/pupil/*.dat", "/home/pupil", "*.dat"},
      {"d:\\*.dat", "/", "*.dat"},
      {"*.dat", "", "*.dat"},
      {"sub\\x\\", "sub/x", "*"},
      {"", "", "*"},
  };
  for (const Case& c : cases) {
    const SplitDirectoryMask s = SplitMask(c.mask);
    EXPECT_EQ(s.directory, c.directory) << c.mask;
    EXPECT_EQ(s.pattern, c.pattern) << c.mask;
  }
}

TEST(DirectoryMaskTest, PatternsMatchAsOnDos) {
  struct Case {
    std::string name;
    std::string pattern;
    bool matches;
  };
  const Case cases[] = {
      {"Klasse.DAT", "*.dat", true},
      {"klasse.dat", "*.DAT", true},
      {"Start.Dat", "*.dat", true},
      {"klasse.dat.bak", "*.dat", false},
      {"a.b.dat", "*.dat", true},
      {"dat", "*.dat", false},
      {"K1.dat", "K?.dat", true},
      {"K12.dat", "K?.dat", false},
      {"README", "*.*", true},  // a name without extension matches "*.*"
      {"README", "READ*.*", true},
      {"README", "*.", true},
      {"x.txt", "*.", false},
      {platform::Cp437("Übung.dat"), "*.dat", true},
      {platform::Cp437("übung.dat"), platform::Cp437("Ü*"), true},  // umlauts fold
      {"abc", "*a*b*c*", true},
      {"aaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*c", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

TEST(DirectoryMaskTest, HostPathsAreFoldedLexically) {
  EXPECT_EQ(NormalisePath("/a//b/./c/../d/"), "/a/b/d");
  EXPECT_EQ(NormalisePath("/.."), "/");
  EXPECT_EQ(ParentPath("/a/b"), "/a");
  EXPECT_EQ(ParentPath("/a"), "/");
  EXPECT_EQ(ParentPath("/"), "/");
  EXPECT_EQ(JoinPath("/", "x.dat"), "/x.dat");
  EXPECT_EQ(JoinPath("/a", "x.dat"), "/a/x.dat");
  EXPECT_EQ(LastComponent("/a/Klasse11"), "Klasse11");
  EXPECT_EQ(LastComponent("/"), "");
}

// --- the list on the screen ---

constexpr Rect kWindow{20, 7, 60, 18};  // the window of the database choice: 12 lines

class DirectoryListTest : public testing::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    for (const char* name : {"Zeugnis.DAT", "klasse11.dat", "Abitur.Dat", "notes.txt", ".hidden.dat"})
      AddFile(fs, "/home/pupil", name);
    for (const char* dir : {"/home/pupil/Zeugnisse", "/home/pupil/.cache", "/home/pupil/archiv/leer"})
      MakeDirectories(fs, dir);
    AddFile(fs, "/home/pupil/archiv", "Alt.dat");
    AddFile(fs, "/home/pupil/archiv", "ALT2.DAT");
    ASSERT_EQ(fs.ChangeDirectory("/home/pupil"), platform::dos::kOk);
  }
  static std::vector<DirectoryEntry> Dirs(std::initializer_list<const char*> names) {
    std::vector<DirectoryEntry> v;
    for (const char* n : names) v.push_back(DirectoryEntry{n, true});
    return v;
  }
  static std::vector<DirectoryEntry> With(std::vector<DirectoryEntry> dirs,
                                          std::initializer_list<const char*> files) {
    for (const char* n : files) dirs.push_back(DirectoryEntry{n, false});
    return dirs;
  }
  void Open(std::string_view mask = "/home/pupil\\*.dat") {
    ASSERT_EQ(list.Init(kWindow, " > Datenbank < ", mask, fs), status::kOk);
  }
  platform::MemoryFileSystem fs;
  DirectoryList list;
};

TEST_F(DirectoryListTest, ListsDirectoriesFirstThenMatchingFilesByNameWhateverTheMasksSpelling) {
  const auto expected = With(Dirs({"..", "archiv", "Zeugnisse"}), {"Abitur.Dat", "klasse11.dat", "Zeugnis.DAT"});
  for (const char* mask : {"/home/pupil/*.dat", "C:\\HOME\\Pupil\\*.DAT", "*.dat", "..\\pupil\\*.Dat",
                           "/home/pupil/sub/../*.dat"}) {
    DirectoryList l;
    ASSERT_EQ(l.Init(kWindow, "", mask, fs), status::kOk) << mask;
    EXPECT_EQ(l.Directory(), "/home/pupil") << mask;
    EXPECT_EQ(l.Entries(), expected) << mask;
  }
  DirectoryList k;
  ASSERT_EQ(k.Init(kWindow, "", "/home/pupil/k?ASSE*", fs), status::kOk);
  EXPECT_EQ(k.Entries(), With(Dirs({"..", "archiv", "Zeugnisse"}), {"klasse11.dat"}));
}

TEST_F(DirectoryListTest, TheWindowShowsHeaderEntriesAndThePathOnTheFrame) {
  const ListAttrs a = Resolve(StandardListColours());
  Open();
  list.Draw();
  EXPECT_EQ(Utf8(19, 6, 43).substr(0, 3), "┌");
  EXPECT_NE(Line(6).find(" > Datenbank < "), std::string::npos) << Dump();
  EXPECT_NE(Line(19).find(" /home/pupil "), std::string::npos) << Dump();
  const char* rows[] = {"[..]", "[archiv]", "[Zeugnisse]", "Abitur.Dat", "klasse11.dat", "Zeugnis.DAT"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Text(20, 7 + i, 41), std::string(rows[i]).append(41 - std::string(rows[i]).size(), ' '));
  EXPECT_TRUE(AttrRun(20, 7, 41, a.highlight));
  EXPECT_TRUE(AttrRun(20, 8, 41, a.item));
  EXPECT_EQ(Text(20, 13, 41), std::string(41, ' '));
  EXPECT_EQ(Utf8(61, 7, 1), "│");  // six lines fit: no scroll bar
}

TEST_F(DirectoryListTest, ALongPathIsCutFromTheLeftAndKeepsItsEnd) {
  const std::string deep = "/home/pupil/" + std::string(30, 'x') + "/Schuljahr2024";
  AddFile(fs, deep, "a.dat");
  ASSERT_EQ(list.Init(kWindow, "", deep + "/*.dat", fs), status::kOk);
  list.Draw();
  // 43 frame cells: two corners, a blank on each side, 39 cells of path ending in the name.
  EXPECT_EQ(Text(20, 19, 41), " .." + deep.substr(deep.size() - 37) + " ");
}

TEST_F(DirectoryListTest, ADirectoryWithoutFilesShowsTheNoteAndStillLetsTheUserMove) {
  Open("/home/pupil/Zeugnisse/*.dat");
  list.Draw();
  EXPECT_EQ(list.Entries(), Dirs({".."}));
  EXPECT_EQ(Text(20, 8, 13), platform::Cp437("Keine Dateien").str());
  // The note is no entry: Down stays on "[..]", Enter goes up to the directory above.
  Term().Key(key::kDown).Key(key::kEnter).Key(key::kEsc);
  EXPECT_EQ(list.Run(), kCmdQuit);
  EXPECT_EQ(list.Directory(), "/home/pupil");
  EXPECT_EQ(list.Entries()[static_cast<std::size_t>(list.Choice() - 1)].name, "Zeugnisse");
}

TEST_F(DirectoryListTest, EnterAndBackspaceMoveBetweenDirectoriesKeepingThePattern) {
  Open();
  // Down to "[archiv]", Enter; Backspace back up; "[..]" from archiv/leer twice up.
  Term().Key(key::kDown).Key(key::kEnter);
  Term().Key(key::kEnd).Key(key::kEnter);  // End is "ALT2.DAT": chosen
  EXPECT_EQ(list.Run(), kCmdSelect);
  EXPECT_EQ(list.Directory(), "/home/pupil/archiv");
  EXPECT_EQ(list.Entries(), With(Dirs({"..", "leer"}), {"Alt.dat", "ALT2.DAT"}));
  EXPECT_EQ(list.Result(), "/home/pupil/archiv/ALT2.DAT");
  EXPECT_NE(Line(19).find(" /home/pupil/archiv "), std::string::npos) << Dump();

  Term().Key(key::kBackspace).Key(key::kEsc);
  EXPECT_EQ(list.Run(), kCmdQuit);
  EXPECT_EQ(list.Result(), "\\");
  EXPECT_EQ(list.Directory(), "/home/pupil");
  EXPECT_EQ(Text(20, 8, 8), "[archiv]");  // the directory one came from is highlighted
  EXPECT_EQ(list.Choice(), 2);

  Term().Key(key::kEnter).Key(key::kDown).Key(key::kEnter);  // into archiv, into leer
  Term().Key(key::kEnter);                                   // "[..]" is highlighted there
  Term().Key(key::kHome).Key(key::kEnter).Key(key::kHome).Key(key::kEnter);  // twice more up
  Term().Key(key::kEsc);
  list.Run();
  EXPECT_EQ(list.Directory(), "/home");
  EXPECT_EQ(list.Entries(), Dirs({"..", "pupil"}));
  EXPECT_EQ(list.Choice(), 2);
  EXPECT_EQ(fs.CurrentDirectory(), "/home/pupil");  // the list keeps its own
}

TEST_F(DirectoryListTest, TheRootHasNoWayUp) {
  AddFile(fs, "/", "root.dat");
  Open("\\*.dat");
  EXPECT_EQ(list.Directory(), "/");
  EXPECT_EQ(list.Entries(), With(Dirs({"home"}), {"root.dat"}));
  Term().Key(key::kBackspace).Key(key::kEnd).Key(key::kEnter);
  EXPECT_EQ(list.Run(), kCmdSelect);
  EXPECT_EQ(list.Result(), "/root.dat");
  EXPECT_EQ(Term().Bells(), 0);
}

TEST_F(DirectoryListTest, AnEmptyRootOffersNothingToChooseButCanBeLeft) {
  platform::MemoryFileSystem empty;
  ASSERT_EQ(list.Init(kWindow, "", "/*.dat", empty), status::kOk);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Choice(), 0);
  Term().Key(key::kEnter).Type("a").Key(key::kDown).Key(key::kEnd).Key(key::kBackspace);
  Term().Click(25, 7, platform::mouse::kLeft, true).Key(key::kEsc);
  EXPECT_EQ(list.Run(), kCmdQuit);
  EXPECT_EQ(list.Result(), "\\");
  EXPECT_EQ(Text(20, 7, 13), platform::Cp437("Keine Dateien").str());
  EXPECT_EQ(Attr(20, 7), Resolve(StandardListColours()).item);  // the note is never highlighted
  EXPECT_EQ(Term().Bells(), 1);  // Enter on nothing
}

class LongDirectoryListTest : public testing::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    for (int i = 1; i <= 30; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%02d.DAT", i);
      AddFile(fs, "/db", name);
    }
    ASSERT_EQ(list.Init(kWindow, "", "/db/*.dat", fs), status::kOk);
  }
  platform::MemoryFileSystem fs;
  DirectoryList list;
};

TEST_F(LongDirectoryListTest, PgDnEndAndPgUpScrollTheWindow) {
  // Lines: "[..]", F01 .. F30; 12 per page.
  struct Case {
    std::vector<platform::KeyCode> keys;
    const char* chosen;
    const char* firstRow;
  };
  const Case cases[] = {
      {{key::kPgDn}, "F12.DAT", "F12.DAT"},
      {{key::kPgDn, key::kPgDn}, "F24.DAT", "F19.DAT"},  // the last page stays full
      {{key::kPgDn, key::kPgDn, key::kPgDn}, "F30.DAT", "F19.DAT"},
      {{key::kEnd}, "F30.DAT", "F19.DAT"},
      {{key::kEnd, key::kPgUp}, "F18.DAT", "F07.DAT"},
      {{key::kEnd, key::kHome, key::kDown}, "F01.DAT", "[..]"},
      {{key::kEnd, key::kUp, key::kUp}, "F28.DAT", "F19.DAT"},
  };
  for (const Case& c : cases) {
    list.SetChoice(1);
    for (const auto k : c.keys) Term().Key(k);
    Term().Key(key::kEnter);
    EXPECT_EQ(list.Run(), kCmdSelect);
    EXPECT_EQ(list.Result(), std::string("/db/") + c.chosen) << c.keys.size();
    EXPECT_EQ(Text(20, 7, static_cast<int>(std::strlen(c.firstRow))), c.firstRow) << c.chosen << "\n" << Dump();
  }
  // The scroll bar on the right frame column: the thumb at the end after End.
  Term().Key(key::kEnd).Key(key::kEsc);
  list.Run();
  EXPECT_EQ(Utf8(61, 7, 1), "▲");
  EXPECT_EQ(Utf8(61, 18, 1), "▼");
  EXPECT_EQ(Utf8(61, 17, 1), "■");
}

TEST_F(LongDirectoryListTest, MouseClicksMoveDoubleClicksChooseAndTheBarScrolls) {
  // A click moves the bar only, also a second one on the same line; a double click chooses.
  Term().Click(25, 10).Click(25, 10).Click(70, 10);
  Term().Click(25, 12, platform::mouse::kLeft, true);
  EXPECT_EQ(list.Run(), kCmdSelect);
  EXPECT_EQ(list.Result(), "/db/F05.DAT");

  // The scroll bar: the down arrow one step, the track's bottom the last entry.
  list.SetChoice(1);
  Term().Click(61, 18).Key(key::kEnter);
  EXPECT_EQ(list.Run(), kCmdSelect);
  EXPECT_EQ(list.Result(), "/db/F01.DAT");
  Term().Click(61, 17).Key(key::kEnter);
  EXPECT_EQ(list.Run(), kCmdSelect);
  EXPECT_EQ(list.Result(), "/db/F30.DAT");

  // A double click on "[..]" goes up; a right click cancels.
  list.SetChoice(1);
  Term().Click(25, 7, platform::mouse::kLeft, true).Click(25, 9, platform::mouse::kRight);
  EXPECT_EQ(list.Run(), kCmdQuit);
  EXPECT_EQ(list.Directory(), "/");
  EXPECT_EQ(list.Result(), "\\");
}

TEST_F(DirectoryListTest, ATypedLetterJumpsToTheNextEntryStartingWithIt) {
  AddFile(fs, "/home/pupil", platform::Cp437("Übung.dat"));
  Open();
  // [..] [archiv] [Zeugnisse] Abitur.Dat klasse11.dat Zeugnis.DAT Übung.dat: DOS sorts the
  // capital Ü (0x9A) after Z.
  struct Case {
    std::string typed;
    std::string chosen;  // empty: a directory (or nothing) stays highlighted, Esc ends
    int choice;
  };
  const Case cases[] = {
      {"a", "", 2},
      {"aa", "Abitur.Dat", 4},
      {"aaa", "", 2},  // wraps
      {"K", "klasse11.dat", 5},
      {"zz", "Zeugnis.DAT", 6},
      {platform::Cp437("ü"), platform::Cp437("Übung.dat"), 7},
      {"q", "", 1},  // no entry: the bar stays
  };
  for (const Case& c : cases) {
    list.SetChoice(1);
    Term().Type(c.typed);
    Term().Key(c.chosen.empty() ? key::kEsc : key::kEnter);
    list.Run();
    EXPECT_EQ(list.Choice(), c.choice) << c.typed;
    EXPECT_EQ(list.Result(), c.chosen.empty() ? "\\" : "/home/pupil/" + c.chosen) << c.typed;
  }
}

TEST_F(DirectoryListTest, IdleHooksHelpAndOwnerKeysWorkWhileItWaits) {
  Open();
  int idle = 0, topic = 0;
  list.Commands().hooks.keyPressed = [&] {
    ++idle;
    return Input().EventWaiting();
  };
  list.Commands().helpProc = [&](int t) { topic = t; };
  list.helpTopic = 12;
  ASSERT_TRUE(list.Commands().Add(kCmdUser + 5, key::F(10)));
  Term().Idle(3).Key(key::kF1).Key(key::kDown).Key(key::F(10));
  EXPECT_EQ(list.Run(), kCmdUser + 5);
  EXPECT_EQ(list.Result(), "\\");
  EXPECT_EQ(list.Choice(), 2);
  EXPECT_EQ(topic, 12);
  EXPECT_GE(idle, 4);
}

TEST_F(DirectoryListTest, ErasingGivesTheScreenBack) {
  TheScreen().WriteText(20, 7, "below", 0x1F);
  Open();
  Term().Key(key::kEsc);
  list.Run();
  EXPECT_EQ(Text(20, 7, 4), "[..]");
  list.Erase();
  EXPECT_EQ(Text(20, 7, 5), "below");
  EXPECT_EQ(Attr(20, 7), 0x1F);
}

TEST_F(DirectoryListTest, CreationFailuresAreStatusNumbers) {
  EXPECT_EQ(list.Init(Rect{70, 7, 85, 18}, "", "/home/pupil/*.dat", fs), status::kBadWindowCoordinates);
  EXPECT_EQ(list.Init(kWindow, "", "/nowhere/*.dat", fs), status::kFileNotFound);
  EXPECT_EQ(list.Init(kWindow, "", "/home/pupil/Abitur.Dat/*.dat", fs), status::kFileNotFound);

  auto& heap = platform::Heap();
  const std::size_t hold = heap.Free() - 200;  // not even the window's save buffer fits
  ASSERT_TRUE(heap.TryReserve(hold));
  EXPECT_EQ(list.Init(kWindow, "", "/home/*.dat", fs), status::kInsufficientMemory);
  heap.Release(hold);
  // A list that failed to start cancels at once without waiting for a key.
  EXPECT_EQ(list.Run(), kCmdQuit);
  EXPECT_EQ(list.Result(), "\\");
}

TEST_F(DirectoryListTest, ADirectoryTooLargeForTheHeapIsNotEntered) {
  for (int i = 0; i < 50; ++i)
    AddFile(fs, "/home/pupil/archiv", std::string(200, static_cast<char>('a' + i % 26)) + std::to_string(i) + ".dat");
  Open();
  auto& heap = platform::Heap();
  const std::size_t hold = heap.Free() - 2000;  // the 50 long names need about 10000 bytes
  ASSERT_TRUE(heap.TryReserve(hold));
  Term().Key(key::kDown).Key(key::kEnter).Key(key::kEsc);
  list.Run();
  heap.Release(hold);
  EXPECT_EQ(list.Directory(), "/home/pupil");
  EXPECT_EQ(Term().Bells(), 1);
  EXPECT_EQ(list.Count(), 6);
}

// On the real file system: what the list shows and returns are the names as stored, the
// process's current directory stays where it is, and a directory that vanished after it was
// listed is not entered.
class PosixDirectoryListTest : public testing::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    char tmpl[] = "/tmp/termello-dirlist-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root = tmpl;
    std::filesystem::create_directories(root + "/Klasse11/Halbjahr");
    std::filesystem::create_directories(root + "/alt");
    for (const char* f : {"/Klasse11/Mathe.DAT", "/Klasse11/mathe.ix", "/Klasse11/Deutsch.dat"}) {
      std::FILE* out = std::fopen((root + f).c_str(), "w");
      ASSERT_NE(out, nullptr);
      std::fclose(out);
    }
    cwd = std::filesystem::current_path();
  }
  void TearDown() override {
    std::filesystem::current_path(cwd);
    std::filesystem::remove_all(root);
    ScreenFixture::TearDown();
  }
  std::string root;
  std::filesystem::path cwd;
  platform::PosixFileSystem fs;
};

TEST_F(PosixDirectoryListTest, ChoosesByRealPathsAndLeavesTheCurrentDirectoryAlone) {
  std::filesystem::current_path(root);
  DirectoryList list;
  ASSERT_EQ(list.Init(kWindow, "", "C:KLASSE11\\*.DAT", fs), status::kOk);
  EXPECT_EQ(list.Directory(), root + "/Klasse11");
  EXPECT_EQ(list.Entries(),
            (std::vector<DirectoryEntry>{{"..", true}, {"Halbjahr", true}, {"Deutsch.dat", false},
                                         {"Mathe.DAT", false}}));
  // Into Halbjahr (no files) and back up with Backspace, then the last file.
  Term().Key(key::kDown).Key(key::kEnter).Key(key::kBackspace);
  Term().Key(key::kEnd).Key(key::kEnter);
  EXPECT_EQ(list.Run(), kCmdSelect);
  EXPECT_EQ(list.Result(), root + "/Klasse11/Mathe.DAT");
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(root));
}

// Names on disk are UTF-8; the list and its frame showed their bytes as CP437 ("f├╝r"), and a
// name picked there must still find its file.
TEST_F(PosixDirectoryListTest, UmlautsOnDiskAreShownAndChosenInTheProgramsSpelling) {
  std::filesystem::create_directories(root + "/F\xC3\xA4" "cher und mehr");
  std::FILE* out = std::fopen((root + "/F\xC3\xA4" "cher und mehr/B\xC3\xBC" "cher.dat").c_str(), "w");
  ASSERT_NE(out, nullptr);
  std::fclose(out);
  DirectoryList list;
  ASSERT_EQ(list.Init(kWindow, "", root + "/F\x84" "CHER UND MEHR/*.dat", fs), status::kOk);
  EXPECT_EQ(list.Directory(), root + "/F\x84" "cher und mehr");
  EXPECT_EQ(list.Entries(), (std::vector<DirectoryEntry>{{"..", true}, {"B\x81" "cher.dat", false}}));
  Term().Key(key::kEnd).Key(key::kEnter);
  EXPECT_EQ(list.Run(), kCmdSelect);
  EXPECT_TRUE(fs.Exists(list.Result())) << list.Result();
}

// A folder and a file with a character CP437 lacks ("–") keep the disk's bytes: the list showed
// those bytes as CP437 ("ΓÇô"); it shows them readable now, and what is chosen is the file itself.
TEST_F(PosixDirectoryListTest, NamesOutsideCp437AreShownReadableAndChosenAsTheDiskHasThem) {
  const std::string folder = "Klasse \xE2\x80\x93 2026";
  const std::string file = "Pr\xC3\xBC" "fungen \xE2\x80\x93 Halbjahr.dat";
  std::filesystem::create_directories(root + "/" + folder);
  std::FILE* out = std::fopen((root + "/" + folder + "/" + file).c_str(), "w");
  ASSERT_NE(out, nullptr);
  std::fclose(out);
  DirectoryList list;
  ASSERT_EQ(list.Init(kWindow, "", root + "/*.dat", fs), status::kOk);
  list.Draw();
  EXPECT_NE(Line(9).find("[Klasse - 2026]"), std::string::npos) << Dump();  // after [..], [alt]
  Term().Key(key::kDown).Key(key::kDown).Key(key::kEnter);  // into the folder
  Term().Key(key::kEnd).Key(key::kEnter);
  EXPECT_EQ(list.Run(), kCmdSelect);
  EXPECT_NE(Line(8).find("Prüfungen - Halbjahr.dat"), std::string::npos) << Dump();
  EXPECT_NE(Line(19).find("Klasse - 2026 "), std::string::npos) << Dump();
  EXPECT_EQ(list.Result(), root + "/" + folder + "/" + file);
}

TEST_F(PosixDirectoryListTest, ADirectoryThatVanishedIsNotEntered) {
  DirectoryList list;
  ASSERT_EQ(list.Init(kWindow, "", root + "/*.dat", fs), status::kOk);
  ASSERT_EQ(list.Entries()[1], (DirectoryEntry{"alt", true}));
  std::filesystem::remove(root + "/alt");
  Term().Key(key::kDown).Key(key::kEnter).Key(key::kEsc);
  EXPECT_EQ(list.Run(), kCmdQuit);
  EXPECT_EQ(list.Directory(), root);
  EXPECT_EQ(list.Choice(), 2);
  EXPECT_EQ(Term().Bells(), 1);
}

}  // namespace
}  // namespace termello::toolkit
