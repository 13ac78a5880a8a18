// LastDBs.Txt: putting names on top, reading between the marks, damaged files, and the pick list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "open_database_fixture.hpp"
#include "support/faulty_file_system.hpp"
#include "power_cuts.hpp"
#include "shell/recent_list.hpp"

namespace termello::shell {
namespace {

namespace key = platform::key;
using testing::DatabaseFixture;

// Ends each line, the last one too, with CR LF, so an expected list also demands that the
// rewritten file ends with a line end.
std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// The file before is given as raw bytes, so a case can choose its line ends or leave out a mark;
// the file expected after is given as lines, which Lines() joins.
struct AddCase {
  const char* name;
  const char* before;  // nullptr: no file
  const char* added;
  std::vector<std::string> after;
};

class AddToRecentListCases : public DatabaseFixture, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddToRecentListCases, RewriteTheList) {
  const AddCase& c = GetParam();
  if (c.before != nullptr) {
    EXPECT_EQ(files_.WriteFile("LastDBs.Txt", c.before), 0);
  }
  // The whole file is compared afterwards, so the marks, the order, the line ends and text behind
  // the end mark all count.
  AddToRecentList(session, c.added);
  EXPECT_EQ(File("LastDBs.Txt"), Lines(c.after));
  EXPECT_TRUE(Term().ScriptDone());
}

// The rewritten list holds at most five names: adding 6 to 1..5 drops 5. Only the top entry is
// compared with the new name, without regard to case; if it matches, the file keeps its old
// spelling and the text after *E. A match further down is not removed, so adding 2 to 1, 2, 3
// gives 2, 1, 2, 3. A missing end mark is added, and bare line feeds come back as CR LF.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddToRecentListCases,
    ::testing::Values(
        AddCase{"NoFileYet", nullptr, "/plan/a.Dat", {"*A", "/plan/a.Dat", "*E"}},
        AddCase{"NewNameOnTop", "*A\r\n/p/b.Dat\r\n*E\r\n", "/p/a.Dat", {"*A", "/p/a.Dat", "/p/b.Dat", "*E"}},
        AddCase{"FirstNameAgainLeavesTheFileAsItIs", "*A\r\n/p/a.Dat\r\n/p/b.Dat\r\n*E\r\nrest\r\n", "/p/a.Dat",
                {"*A", "/p/a.Dat", "/p/b.Dat", "*E", "rest"}},
        AddCase{"SameNameOtherCaseIsTheSameDatabase", "*A\r\n/p/a.Dat\r\n*E\r\n", "/p/A.DAT",
                {"*A", "/p/a.Dat", "*E"}},
        AddCase{"SixthNameDropsTheOldest", "*A\r\n1\r\n2\r\n3\r\n4\r\n5\r\n*E\r\n", "6",
                {"*A", "6", "1", "2", "3", "4", "*E"}},
        AddCase{"NameFurtherDownStays", "*A\r\n1\r\n2\r\n3\r\n*E\r\n", "2", {"*A", "2", "1", "2", "3", "*E"}},
        AddCase{"EmptyList", "*A\r\n*E\r\n", "x", {"*A", "x", "*E"}},
        AddCase{"OnlyTheStartMark", "*A\r\n", "x", {"*A", "x", "*E"}},
        AddCase{"LineFeedsOnly", "*A\n1\n*E\n", "2", {"*A", "2", "1", "*E"}},
        // Cut to 79 characters the name of a database in a deep folder named another file.
        AddCase{"DeepFolderKeptWhole", nullptr,
                "/home/schueler/Dokumente/Schule und Freizeit/0123456789012345678901234567890123456789/klasse.Dat",
                {"*A", "/home/schueler/Dokumente/Schule und Freizeit/0123456789012345678901234567890123456789/klasse.Dat", "*E"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The width expected is 40 when fixedWidth is set, otherwise the length of the longest entry: ab
// and abcd give 4.
struct SectionCase {
  const char* name;
  const char* file;
  bool fixedWidth;
  std::vector<std::string> entries;
  int width;
};

class ReadMarkedSectionCases : public DatabaseFixture, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(ReadMarkedSectionCases, TakeTheLinesBetweenTheMarks) {
  const SectionCase& c = GetParam();
  EXPECT_EQ(files_.WriteFile("LastDBs.Txt", c.file), 0);
  // A leftover from an earlier read. No case expects it, so reading must replace the entries and
  // not append to them.
  session.recent.entries.emplace_back("old");
  ReadMarkedSection(session, "LastDBs.Txt", "*A", "*E", c.fixedWidth);
  std::vector<std::string> got;
  for (const auto& e : session.recent.entries) got.push_back(e);
  EXPECT_EQ(got, c.entries);
  EXPECT_EQ(session.recent.columnWidth, c.width);
}

// Reading stops at ten entries, twice what adding keeps, so a longer list made by hand still fits.
// The byte 1A ends the text even without an end mark. Its literal is split because a hex escape
// swallows every hex digit that follows, and the 2 would become part of it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadMarkedSectionCases,
    ::testing::Values(
        SectionCase{"LinesBeforeTheStartMarkAreSkipped", "x\r\n*A\r\nab\r\nabcd\r\n*E\r\nzz\r\n", false, {"ab", "abcd"}, 4},
        SectionCase{"FixedWidthIs40", "*A\r\nab\r\n*E\r\n", true, {"ab"}, 40},
        SectionCase{"NoEndMarkTakesTheRest", "*A\r\n1\r\n2", true, {"1", "2"}, 40},
        SectionCase{"AtMostTen", "*A\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n*E\r\n", true,
                    {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, 40},
        SectionCase{"CtrlZEndsTheText", "*A\r\n1\r\n\x1A" "2\r\n", true, {"1"}, 40}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatabaseFixture, WithoutStartMarkTheHintAndNoEntry) {
  EXPECT_EQ(files_.WriteFile("LastDBs.Txt", "1\r\n2\r\n*E\r\n"), 0);
  // Queued before the call, because the hint opens inside it and waits for a key.
  Term().Key(key::kEsc);
  ReadMarkedSection(session, "LastDBs.Txt", "*A", "*E", true);
  EXPECT_TRUE(session.recent.entries.empty());
  EXPECT_TRUE(Showed("StartMarke NICHT")) << Shot(0).Dump();
  EXPECT_TRUE(Showed("gefunden !"));
}

TEST_F(DatabaseFixture, ALongLineWithoutLineEndIsCutAndNeverOverflowsAnEntry) {
  EXPECT_EQ(files_.WriteFile("LastDBs.Txt", "*A\r\n" + std::string(100000, 'x')), 0);
  ReadMarkedSection(session, "LastDBs.Txt", "*A", "*E", false);
  // One entry, not many: what lies beyond the 255 characters kept is dropped and does not turn
  // into further entries.
  ASSERT_EQ(session.recent.entries.size(), 1u);
  EXPECT_EQ(session.recent.entries[0].size(), 255u);
}

// A read error in the middle of the list must not make it shorter on disk.
TEST_F(DatabaseFixture, AReadErrorLeavesTheListOnDiskAndShowsTheHint) {
  const std::string before = "*A\r\n1\r\n2\r\n*E\r\n";
  EXPECT_EQ(files_.WriteFile("LastDBs.Txt", before), 0);
  platform::FaultyFileSystem faulty(files_);
  platform::SetFiles(&faulty);
  faulty.FailRead(1, platform::dos::kReadFault);
  Term().Key(key::kEsc);
  AddToRecentList(session, "new");
  // The plain file system must be back before the local faulty one goes out of scope, and the
  // check of the file should not pass through the faults.
  platform::SetFiles(&files_);
  EXPECT_EQ(File("LastDBs.Txt"), before);
  EXPECT_TRUE(Showed("Datei : LastDBs.Txt konnte NICHT")) << Shot(0).Dump();
}

TEST_F(DatabaseFixture, AWriteErrorShowsTheHintOfAFailingOpenAndKeepsTheList) {
  const std::string before = "*A\r\n/plan/a.Dat\r\n*E\r\n";
  EXPECT_EQ(files_.WriteFile("LastDBs.Txt", before), 0);
  platform::FaultyFileSystem faulty(files_);
  platform::SetFiles(&faulty);
  faulty.FailWrite(1, platform::dos::kWriteFault);
  Term().Key(key::kEsc);
  AddToRecentList(session, "new");
  // This time the writing gets through and the error comes at the sync. The hint is then the one
  // for a failing close, and the old list must still be untouched, so the new text may not replace
  // it before the sync has succeeded.
  faulty.FailSync(1, platform::dos::kWriteFault);
  Term().Key(key::kEsc);
  AddToRecentList(session, "new");
  platform::SetFiles(&files_);
  EXPECT_TRUE(Showed("Datei : LastDBs.Txt konnte NICHT")) << Shot(0).Dump();
  EXPECT_TRUE(Showed("Datei konnte NICHT geschlossen werden !")) << Shot(1).Dump();
  EXPECT_TRUE(Term().ScriptDone());
  EXPECT_EQ(File("LastDBs.Txt"), before);
  EXPECT_EQ(files_.List("").value.size(), 3u);  // with the help file and the template: no other
}

TEST_F(DatabaseFixture, AKillOrAPowerCutWhileTheListIsWrittenLeavesTheOldListOrTheNewOne) {
  const std::string before = "*A\r\n/plan/a.Dat\r\n/plan/b.Dat\r\n*E\r\n";
  const std::string after = "*A\r\n/plan/neu.Dat\r\n/plan/a.Dat\r\n/plan/b.Dat\r\n*E\r\n";
  // Both sweeps take the same three steps: lay out the old list, make the change that is to be
  // interrupted, and check what is on disk. A half-written or empty list fails the check.
  for (const auto sweep : {testing::KillAtEveryChange, testing::CutThePowerAtEveryWrite}) {
    const int cuts = sweep(
        files_, [&] { EXPECT_EQ(files_.WriteFile("LastDBs.Txt", before), 0); },
        [&] {
          Term().Key(key::kEsc);  // for the hint a cut may bring
          AddToRecentList(session, "/plan/neu.Dat");
        },
        [&] {
          const std::string now = File("LastDBs.Txt");
          EXPECT_TRUE(now == before || now == after) << now;
        });
    // Without a least number of cuts the sweep could pass having interrupted nothing. The new list
    // on disk afterwards shows that the change also went through to its end.
    EXPECT_GE(cuts, 2);
    EXPECT_EQ(File("LastDBs.Txt"), after);
  }
}

class PickRecentTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    // The byte 84 is ä in code page 437. The literal is split after it because the c of the name
    // is a hex digit and would be read into the escape.
    EXPECT_EQ(files_.WriteFile("LastDBs.Txt", "*A\r\n/plan/klasse.Dat\r\n/plan/F\x84" "cher.Dat\r\nc:\\alt\\b.dat\r\n*E\r\n"), 0);
  }
};

TEST_F(PickRecentTest, ShowsTheEntriesInCapitalsAndAnswersTheEntryAsStored) {
  Term().Key(key::kDown).Key(key::kEnter);
  EXPECT_EQ(PickRecentDatabase(session), "/plan/F\x84" "cher.Dat");
  // The first shot shows the list before the Down key has acted, so the first entry is highlighted
  // there although the second is the answer.
  const auto& s = Shot(0);
  EXPECT_NE(s.Line(6).find(" > Zuletzt... < "), std::string::npos) << s.Dump();
  // Inside 30..62 x 7..12, the frame one cell around it.
  EXPECT_EQ(s.Text(30, 7, 33), "/PLAN/KLASSE.DAT                 ") << s.Dump();
  EXPECT_EQ(s.Text(30, 8, 16), "/PLAN/FÄCHER.DAT");
  EXPECT_EQ(s.Text(30, 9, 12), "C:\\ALT\\B.DAT");
  EXPECT_EQ(s.Text(29, 7, 1), "│");
  EXPECT_EQ(s.Text(63, 7, 1), "│");
  EXPECT_EQ(s.Text(29, 13, 1), "└");
  EXPECT_NE(s.At(30, 7).attr, s.At(30, 8).attr);  // the first entry highlighted
  EXPECT_EQ(Dump().find("ZULETZT"), std::string::npos);  // the list is gone
}

// Databases of one deep folder began alike: shown by their first 40 characters they could not
// be told apart. A long entry shows its end; the answer is still the whole name.
TEST_F(DatabaseFixture, ALongEntryShowsItsEndAndAnswersTheWholeName) {
  // The path has 62 characters and the list 33 columns: three dots and the last 30 characters fill
  // them exactly.
  const std::string deep = "/home/schueler/Dokumente/Schule und Freizeit/Klasse7/mathe.Dat";
  EXPECT_EQ(files_.WriteFile("LastDBs.Txt", "*A\r\n" + deep + "\r\n*E\r\n"), 0);
  Term().Key(key::kEnter);
  EXPECT_EQ(PickRecentDatabase(session), deep);
  EXPECT_EQ(Shot(0).Text(30, 7, 33), "...UND FREIZEIT/KLASSE7/MATHE.DAT") << Shot(0).Dump();
}

TEST_F(PickRecentTest, TheChosenPositionIsPreselectedNextTime) {
  // The first call uses Down, Down and Enter and takes the third entry. The second call gets a
  // lone Enter, so it can answer the third only if the session remembered the position.
  Term().Key(key::kDown).Key(key::kDown).Key(key::kEnter).Key(key::kEnter);
  PickRecentDatabase(session);
  EXPECT_EQ(PickRecentDatabase(session), "c:\\alt\\b.dat");
}

TEST_F(PickRecentTest, ARememberedPositionBeyondTheListIsNotUsed) {
  // The list has three entries; with a remembered position past its end the bar starts on the
  // first.
  session.recent.remembered = 7;
  Term().Key(key::kEnter);
  EXPECT_EQ(PickRecentDatabase(session), "/plan/klasse.Dat");
}

TEST_F(PickRecentTest, EscAnswersBackslashAndKeepsTheRememberedPosition) {
  session.recent.remembered = 2;
  // Up moves the bar before Esc, which shows that moving alone does not change the remembered
  // position.
  Term().Key(key::kUp).Key(key::kEsc);
  EXPECT_EQ(PickRecentDatabase(session), "\\");
  EXPECT_EQ(session.recent.remembered, 2);
}

TEST_F(DatabaseFixture, NoListFileOrAnEmptyListAnswersBackslashWithoutAList) {
  // The same answer as for Esc, so a caller has one value to test for no choice. No key is
  // scripted, since neither a list nor a hint may open and wait for one.
  EXPECT_EQ(PickRecentDatabase(session), "\\");
  EXPECT_EQ(files_.WriteFile("LastDBs.Txt", "*A\r\n*E\r\n"), 0);
  EXPECT_EQ(PickRecentDatabase(session), "\\");
  EXPECT_TRUE(Term().ScriptDone());
}

}  // namespace
}  // namespace termello::shell
