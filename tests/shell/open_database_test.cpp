// Opening and closing a database: the SaveModus question, the fileblock with its keys, the
// engine's questions at the first use, the error hints, and the names the engine gets.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include <string>

#include "isam/fileblock.hpp"
#include "open_database_fixture.hpp"
#include "platform/heap_budget.hpp"
#include "shell/info_mode.hpp"
#include "shell/message_boxes.hpp"
#include "shell/new_database.hpp"
#include "shell/open_database.hpp"
#include "shell/program_exit.hpp"
#include "shell/session.hpp"

namespace termello::shell {
namespace {

namespace key = platform::key;
using testing::DatabaseFixture;
using testing::K;
using testing::TemplateBytes;

// The number is padded on the left to five columns: 40 gets three blanks on top of the one after
// the colon, while 10230 fills the field exactly.
TEST(EngineErrorHint, TheNumberStandsInFiveColumns) {
  EXPECT_EQ(EngineErrorHint(40), "Fehler :    40 !");
  EXPECT_EQ(EngineErrorHint(10230), "Fehler : 10230 !");
}

// Puts a data file in place but no index, so the engine's rebuild question comes up at the first
// use. Tests that need the data file missing take DatabaseFixture directly.
class OpenDatabaseTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    EXPECT_EQ(files_.WriteFile("klasse.Dat", TemplateBytes()), 0);
  }
};

TEST_F(OpenDatabaseTest, BuildsTheFileblockWithItsKeysAndAsksForSaveModus) {
  Term().Key(K('j'));
  OpenDatabase(session, "klasse");
  EXPECT_TRUE(Showed("Datenbank im SaveModus bearbeiten ?")) << Shot(0).Dump();
  EXPECT_TRUE(SaveModus(session));
  ASSERT_NE(Database(session), nullptr);
  isam::Fileblock& fb = *Database(session);
  EXPECT_EQ(fb.DisplayName(), "KLASSE");
  EXPECT_EQ(fb.DataName(), "klasse");
  EXPECT_EQ(fb.Record(), RecordBuffer(session).data());
  const int lengths[] = {5, 15, 30, 4};
  const bool dups[] = {false, false, true, true};
  for (int k = 1; k <= 4; ++k) {
    EXPECT_TRUE(fb.Key(k).defined) << k;
    EXPECT_EQ(fb.Key(k).length, lengths[k - 1]) << k;
    EXPECT_EQ(fb.Key(k).duplicates, dups[k - 1]) << k;
  }
  EXPECT_EQ(fb.Key(1).autoNumberOffset, 4);  // SatzNr of the stored record
  EXPECT_TRUE(isam::EngineStarted(engine_));
  CloseDatabase(session);
  EXPECT_EQ(Database(session), nullptr);
  EXPECT_FALSE(isam::EngineStarted(engine_));
  EXPECT_EQ(stops_, 0);
}

TEST_F(OpenDatabaseTest, NeinPreselectedMeansNoSaveModus) {
  Term().Key(key::kEnter);
  OpenDatabase(session, "klasse");
  EXPECT_FALSE(SaveModus(session));
  CloseDatabase(session);
}

TEST_F(OpenDatabaseTest, ReadOnlyAndInfoModeNeverAskForSaveModus) {
  session.settings.ReadOnlyMode = true;
  OpenDatabase(session, "klasse");
  EXPECT_FALSE(SaveModus(session));
  CloseDatabase(session);
  session.settings.ReadOnlyMode = false;
  session.settings.InfoMode = true;
  OpenDatabase(session, "KLASSE.DAT");
  EXPECT_FALSE(SaveModus(session));
  EXPECT_EQ(Database(session)->DataName(), "KLASSE.DAT");
  CloseDatabase(session);
  EXPECT_TRUE(Term().ScriptDone());
}

TEST_F(OpenDatabaseTest, TheFirstUseAsksToRebuildTheMissingIndex) {
  Term().Key(key::kEnter).Key(K('j'));
  WorkWithDatabase(session, "klasse", "klasse");
  EXPECT_TRUE(Showed("KLASSE Index defekt, gelöscht oder ungültig. Neuaufbau ?")) << Shot(1).Dump();
  EXPECT_TRUE(Has("klasse.IX"));
  EXPECT_EQ(Database(session), nullptr);
  // The second opening finds the index.
  Term().Key(key::kEnter);
  WorkWithDatabase(session, "klasse", "klasse");
  EXPECT_TRUE(Term().ScriptDone());
  EXPECT_EQ(stops_, 0);
}

// Files the user may not write (a read-only share, a CD, permissions): the system refuses to
// open them for writing, which the memory double reports as the real one does, with "access
// denied". The engine must open them for reading, never stop the program over them.
TEST_F(OpenDatabaseTest, FilesThatCanOnlyBeReadOpenReadOnlyInEveryMode) {
  Term().Key(key::kEnter).Key(K('j'));
  WorkWithDatabase(session, "klasse", "klasse");  // the first use makes the index
  ASSERT_TRUE(Has("klasse.IX"));
  for (const char* f : {"klasse.Dat", "klasse.IX", "klasse.DIA"}) {
    ASSERT_TRUE(Has(f)) << f;
    ASSERT_EQ(files_.SetAttributes(f, platform::attr::kReadOnly), 0) << f;
  }
  const std::string data = File("klasse.Dat"), index = File("klasse.IX"), dialog = File("klasse.DIA");
  struct Case {
    const char* name;
    bool readOnlyMode;
    bool hint;  // the opening says that the database can only be read
  } cases[] = {{"/O", false, true}, {"/O ReadOnly", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session.settings.ReadOnlyMode = c.readOnlyMode;
    Term().snapshots.clear();
    if (c.hint) Term().Key(key::kEsc);
    bool readOnly = false;
    FilesOpening opened = FilesOpening::kFailed;
    SetDatabaseScreen(session, [&](isam::Fileblock& fb, std::string_view) {
      opened = OpenDatabaseFiles(session, fb);
      readOnly = fb.ReadOnly() && ReadOnlyFiles(session);
      EXPECT_GE(fb.UsedRecs(), 0);
    });
    WorkWithDatabase(session, "klasse", "klasse");
    EXPECT_EQ(opened, FilesOpening::kOpen);
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(Showed("Die Datenbank kann nur gelesen werden !"), c.hint);
    EXPECT_FALSE(Showed("SaveModus"));
    EXPECT_TRUE(Term().ScriptDone());
    EXPECT_EQ(stops_, 0);
  }
  session.settings.ReadOnlyMode = false;
  std::ostringstream out, err;
  EXPECT_EQ(RunInfoModeForScript(session, "klasse.Dat", out, err), 0) << err.str();
  EXPECT_EQ(stops_, 0);
  EXPECT_EQ(File("klasse.Dat"), data);
  EXPECT_EQ(File("klasse.IX"), index);
  EXPECT_EQ(File("klasse.DIA"), dialog);
}

// What keeps files that can only be read from being read is said in a hint, and the program
// goes on: a defective index cannot be rebuilt, a dialog file laid out for one station cannot
// be used by a station of a network until one that may write has opened it.
TEST_F(OpenDatabaseTest, FilesThatCanOnlyBeReadButNeedAWriterAreAHintNotAStop) {
  Term().Key(key::kEnter).Key(K('j'));
  WorkWithDatabase(session, "klasse", "klasse");  // the first use makes the index, on one station
  std::string data = File("klasse.Dat");
  data[20] = 1;  // changes that may be incomplete: the index is rebuilt at the next open
  struct Case {
    const char* name;
    std::uint8_t netMode;
    bool dirty;
    const char* hint;
  } cases[] = {
      {"a defective index", NoNet, true, "Der Index ist defekt, und die Datenbank"},
      {"a dialog file of one station, opened on a network", Novell, false,
       "ihre Dialog-Datei muß aber erst an einer"},
  };
  const std::string clean = File("klasse.Dat");
  // The program's stop handler returns for an excused stop (engine_stop.cpp); any other ends it.
  engine_.SetStopHandler([this] {
    if (!StopExcusedWhileOpening(session)) ++stops_;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(files_.SetAttributes("klasse.Dat", 0), 0);
    ASSERT_EQ(files_.WriteFile("klasse.Dat", c.dirty ? data : clean), 0);
    for (const char* f : {"klasse.Dat", "klasse.IX", "klasse.DIA"})
      ASSERT_EQ(files_.SetAttributes(f, platform::attr::kReadOnly), 0) << f;
    session.settings.NetMode = c.netMode;
    Term().snapshots.clear();
    Term().Key(key::kEsc).Key(key::kEsc);  // the read-only hint, then why it cannot be read
    SetDatabaseScreen(session, [this](isam::Fileblock& fb, std::string_view) {
      if (OpenDatabaseFiles(session, fb) == FilesOpening::kFailed) ShowHint(session, 0, FailedOpeningHint(session));
    });
    WorkWithDatabase(session, "klasse", "klasse");
    EXPECT_TRUE(Showed(c.hint)) << Shot(1).Dump();
    EXPECT_EQ(stops_, 0);
    EXPECT_TRUE(Term().ScriptDone());
  }
  session.settings.NetMode = NoNet;
}

TEST_F(DatabaseFixture, AMissingDataFileIsCreatedOnJaAndReportedOnNein) {
  Term().Key(key::kEnter).Key(K('n')).Key(key::kEsc);
  WorkWithDatabase(session, "neu", "neu");
  EXPECT_TRUE(Showed("NEU existiert nicht. Neuanlegen ?")) << Shot(1).Dump();
  EXPECT_TRUE(Showed("Fehler :    40 !")) << Shot(2).Dump();
  EXPECT_FALSE(Has("neu.DAT"));

  Term().Key(key::kEnter).Key(K('j'));
  WorkWithDatabase(session, "neu", "neu");
  EXPECT_TRUE(Has("neu.DAT"));
  EXPECT_TRUE(Has("neu.IX"));
  EXPECT_TRUE(Term().ScriptDone());
}

TEST_F(OpenDatabaseTest, CloseDatabasePutsTheCursorBack) {
  toolkit::TheScreen().SetCursor(7, 9);
  Term().Key(key::kEnter).Key(K('j'));
  WorkWithDatabase(session, "klasse", "klasse");
  EXPECT_EQ(toolkit::TheScreen().Cursor().x, 7);
  EXPECT_EQ(toolkit::TheScreen().Cursor().y, 9);
}

// Too little heap for the record browser's object: the hint, no database open and no screen on
// it, and the end asked for with exit code 1, which main carries out. Where the SaveModus question
// is put, its help cannot be set up either: that question has no answer, and nothing is opened.
struct HeapEndCase {
  const char* what;
  bool readOnly;     // no SaveModus question
  const char* hint;
};

class TooLittleHeap : public OpenDatabaseTest, public ::testing::WithParamInterface<HeapEndCase> {};

TEST_P(TooLittleHeap, GivesUpTheOpeningAndEndsTheRunWithExitCode1) {
  const HeapEndCase& c = GetParam();
  Session own;
  own.records.clock = &clock_;
  UseEngine(own, &engine_);
  own.settings.ReadOnlyMode = c.readOnly;
  bool screenOpened = false;
  SetDatabaseScreen(own, [&screenOpened](isam::Fileblock&, std::string_view) { screenOpened = true; });
  Term().Key(key::kEsc);
  {
    // Room for the engine's start and the fileblock, but not for the record browser's object.
    platform::HeapReservation most(platform::Heap().Free() - 500000 - 150);
    WorkWithDatabase(own, "klasse", "klasse");
  }
  EXPECT_TRUE(Term().ScriptDone());
  EXPECT_NE(Shot(0).Dump().find(c.hint), std::string::npos) << Shot(0).Dump();
  EXPECT_FALSE(screenOpened);
  EXPECT_EQ(Database(own), nullptr);
  EXPECT_FALSE(isam::EngineStarted(engine_));
  EXPECT_EQ(stops_, 0);
  ASSERT_TRUE(EndAskedFor(own));
  std::ostringstream errors;
  EXPECT_EQ(EndOfRun(own, errors), 1);
  EXPECT_EQ(errors.str(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Openings, TooLittleHeap,
    ::testing::Values(HeapEndCase{"ForTheBrowser", true, "Speicherplatz reicht nicht aus, Abbruch"},
                      HeapEndCase{"ForTheSaveModusQuestion", false, "Unzureichender Speicher"}),
    [](const auto& info) { return std::string(info.param.what); });

struct NameCase {
  const char* name;
  const char* file;
  const char* engine;
  const char* display;
};

class EngineNameCases : public DatabaseFixture, public ::testing::WithParamInterface<NameCase> {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ASSERT_EQ(files_.MakeDirectory("/schule"), platform::dos::kOk);
    ASSERT_EQ(files_.MakeDirectory("/schule/sub"), platform::dos::kOk);
    ASSERT_EQ(files_.MakeDirectory("/plan"), platform::dos::kOk);
    EXPECT_EQ(files_.WriteFile("/plan/klasse.Dat", "x"), 0);
    EXPECT_EQ(files_.WriteFile("/plan/zwei.Dat", "x"), 0);
    EXPECT_EQ(files_.WriteFile("/plan/zwei.DAT", "x"), 0);
    EXPECT_EQ(files_.WriteFile("/plan/Pr\xC3\xBC" "fungen \xE2\x80\x93 Halbjahr.Dat", "x"), 0);
    ASSERT_EQ(files_.ChangeDirectory("/schule"), platform::dos::kOk);
  }
};

TEST_P(EngineNameCases, NameTheFilesWhereTheyLie) {
  std::string engine, display;
  EXPECT_TRUE(EngineNameOf(session, GetParam().file, engine, display));
  EXPECT_EQ(engine, GetParam().engine);
  EXPECT_EQ(display, GetParam().display);
}

INSTANTIATE_TEST_SUITE_P(
    Names, EngineNameCases,
    ::testing::Values(NameCase{"Relative", "klasse.Dat", "klasse.Dat", "klasse"},
                      NameCase{"InTheCurrentDirectory", "/schule/klasse.Dat", "klasse.Dat", "klasse"},
                      NameCase{"OtherDirectory", "/plan/klasse.Dat", "/plan/klasse.Dat", "klasse"},
                      NameCase{"DosSpellingOfAnExistingFile", "C:\\PLAN\\KLASSE.DAT", "/plan/klasse.Dat", "klasse"},
                      NameCase{"BelowTheCurrentDirectory", "/schule/sub/k.Dat", "sub/k.Dat", "k"},
                      NameCase{"Root", "/r.Dat", "/r.Dat", "r"},
                      // Beside a file differing only in case the chosen one is named, extension
                      // and all: without it the engine's own ".DAT" named the other file.
                      NameCase{"TwoSpellingsOfOneName", "/plan/zwei.Dat", "/plan/zwei.Dat", "zwei"},
                      NameCase{"TheOtherSpelling", "/plan/zwei.DAT", "/plan/zwei.DAT", "zwei"},
                      // A name CP437 lacks a character of: the disk's bytes for the engine, a
                      // readable name for the screen.
                      NameCase{"NotInCp437", "/plan/Pr\xC3\xBC" "fungen \xE2\x80\x93 Halbjahr.Dat",
                               "/plan/Pr\xC3\xBC" "fungen \xE2\x80\x93 Halbjahr.Dat", "Pr\x81" "fungen - Halbjahr"}),
    [](const auto& info) { return std::string(info.param.name); });

// Deep folders and blanks are names like any other; only a name the system cannot take for the
// database's files is refused, with a hint that says why.
TEST_F(DatabaseFixture, LongNamesAndBlanksWorkAndOnlyATooLongNameIsRefused) {
  std::string engine, display;
  const std::string deep = "/" + std::string(200, 'd') + "/Schule 2026/klasse.Dat";
  EXPECT_TRUE(EngineNameOf(session, deep, engine, display));
  EXPECT_EQ(engine, std::string(200, 'd') + "/Schule 2026/klasse.Dat");  // below the current "/"
  EXPECT_EQ(display, "klasse");
  EXPECT_TRUE(EngineNameOf(session, "/mit blank/meine db.Dat", engine, display));
  EXPECT_EQ(engine, "mit blank/meine db.Dat");

  Term().Key(key::kEsc);
  EXPECT_FALSE(EngineNameOf(session, "/" + std::string(PATH_MAX, 'x') + "/klasse.Dat", engine, display));
  EXPECT_TRUE(Showed("zu lang")) << Shot(0).Dump();
  EXPECT_TRUE(Term().ScriptDone());
}

}  // namespace
}  // namespace termello::shell
