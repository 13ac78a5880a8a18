// Info mode in its two runs, on the shell fixture (files in memory, clock at 22.12.2026):
// - for a script: the due records as plain lines, nothing else on the output, exit code 0; a
//   missing index rebuilt without a question; an empty database given its placeholder record;
// - on the screen: the window with the due records until a key, and the database closed after.
#include "shell/info_mode.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

#include "analyses/aktuelle_termine_env.hpp"
#include "isam/fileblock.hpp"
#include "platform/heap_budget.hpp"
#include "records/names_tables.hpp"
#include "records/termin_file.hpp"
#include "records/termin_satz.hpp"
#include "open_database_fixture.hpp"

namespace termello::shell {
namespace {

class InfoModeTest : public testing::DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    session.settings.InfoMode = true;
    session.records.names = records::BuiltInNames();
    records::NamesTables names = records::BuiltInNames();
    names.fach[3].assign(platform::Cp437("Französisch"));
    const auto image = records::EncodeNamesFile({}, names);
    ASSERT_EQ(files_.WriteFile("Termello.loc", std::string(image.begin(), image.end())), 0);
  }
  void TearDown() override {
    session.records.names = records::BuiltInNames();
    DatabaseFixture::TearDown();
  }
  struct Rec {
    const char* datum;
    std::uint8_t zeitraum;
    std::uint8_t fach;
    const char* themen;
  };
  // KLASSE.DAT with its index, holding the records in this order.
  void MakeDatabase(std::initializer_list<Rec> recs) {
    ASSERT_EQ(isam::EngineInit(engine_, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13), 0);
    {
      isam::Fileblock fb(engine_, records::TerminFileSetup("KLASSE", "KLASSE", session.records.names));
      ASSERT_EQ(records::DefineTerminKeys(fb), 0);
      // The new files' index is built on the first access.
      ASSERT_EQ(fb.SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 1), 0);
      for (const Rec& r : recs) {
        records::TerminSatz t = records::NewTerminSatz(r.datum, false);
        t.SetZeitraum(r.zeitraum);
        t.SetFach(r.fach);
        t.SetThemen(platform::Utf8ToCp437(r.themen));
        ASSERT_EQ(fb.ClearRecord(), 0);
        records::ToStored(t, fb.Record());
        ASSERT_EQ(fb.AddRecord(), 0);
      }
    }
    ASSERT_EQ(isam::EngineExit(engine_), 0);
  }
  std::int32_t RecordsIn(std::string_view dataFile) {
    const std::string bytes = File(dataFile);
    return static_cast<std::int32_t>(bytes.size() / records::kStoredLength);
  }
  std::ostringstream out_, err_;
};

TEST_F(InfoModeTest, AScriptGetsTheDueRecordsAsPlainLinesInRecordNumberOrder) {
  MakeDatabase({{"05.01.2027", 2, 3, "Subjonctif"},
                {"21.12.2026", 9, 1, "vorbei"},
                {"22.12.2026", 0, 3, "Vokabeln für heute"},
                {"30.12.2026", 2, 2, "Brüche"}});
  EXPECT_EQ(RunInfoModeForScript(session, "KLASSE.DAT", out_, err_), 0);
  const std::string mathe = platform::Cp437ToUtf8(records::FachName(session.records.names, 2));
  std::string matheColumn = mathe;
  matheColumn.resize(20, ' ');
  EXPECT_EQ(out_.str(),
            "05.01.2027  Französisch           Subjonctif\n"
            "22.12.2026  Französisch           Vokabeln für heute\n"
            "30.12.2026  " + matheColumn + "  Brüche\n");
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(stops_, 0);
}

// Nobody can answer the rebuild question: the index is built from the data file, which loses
// nothing, and the empty database gets its placeholder record (01.01.1980, never due).
TEST_F(InfoModeTest, AScriptRebuildsAMissingIndexAndGivesAnEmptyDatabaseItsPlaceholder) {
  ASSERT_EQ(files_.WriteFile("KLASSE.DAT", testing::TemplateBytes()), 0);
  EXPECT_EQ(RunInfoModeForScript(session, "KLASSE.DAT", out_, err_), 0);
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(err_.str(), "");
  EXPECT_TRUE(Has("KLASSE.IX"));
  EXPECT_EQ(RecordsIn("KLASSE.DAT"), 2);  // the header and the placeholder
}

// A stream that takes nothing, as standard output into a full disk or a closed pipe.
TEST_F(InfoModeTest, AListThatCannotBeWrittenEndsWithExitCode1AndAMessage) {
  MakeDatabase({{"22.12.2026", 0, 3, "Vokabeln"}});
  std::ostream broken(nullptr);
  EXPECT_EQ(RunInfoModeForScript(session, "KLASSE.DAT", broken, err_), 1);
  EXPECT_EQ(err_.str(), "Fehler: die Ausgabe konnte nicht geschrieben werden\n");
  EXPECT_EQ(stops_, 0);
}

// A stream buffer that takes `room` bytes and refuses the rest, and counts how often it was
// flushed: a disk that fills up while the list is written, or a reader that goes away.
class CountingBuffer : public std::streambuf {
 public:
  explicit CountingBuffer(std::size_t room) : room_(room) {}
  std::string taken;
  int flushes = 0;

 protected:
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    if (taken.size() >= room_) return traits_type::eof();
    taken += traits_type::to_char_type(c);
    return c;
  }
  int sync() override {
    ++flushes;
    return 0;
  }

 private:
  std::size_t room_;
};

// The list goes out with one flush at its end, not one per line; a stream that stops taking
// bytes half way through a line or at any later line still ends the run with the message.
TEST_F(InfoModeTest, TheListIsFlushedOnceAndAStreamThatFillsUpIsStillAFailure) {
  MakeDatabase({{"22.12.2026", 0, 3, "Vokabeln"}, {"23.12.2026", 1, 2, "Brüche"}, {"24.12.2026", 1, 1, "Gedicht"}});
  CountingBuffer whole(1 << 20);
  std::ostream out(&whole);
  EXPECT_EQ(RunInfoModeForScript(session, "KLASSE.DAT", out, err_), 0);
  EXPECT_EQ(std::count(whole.taken.begin(), whole.taken.end(), '\n'), 3) << whole.taken;
  EXPECT_EQ(whole.flushes, 1);
  const std::size_t firstLine = whole.taken.find('\n') + 1;
  for (const std::size_t room : {std::size_t{0}, firstLine / 2, firstLine, whole.taken.size() - 1}) {
    SCOPED_TRACE(room);
    err_.str("");
    CountingBuffer full(room);
    std::ostream cut(&full);
    EXPECT_EQ(RunInfoModeForScript(session, "KLASSE.DAT", cut, err_), 1);
    EXPECT_EQ(err_.str(), "Fehler: die Ausgabe konnte nicht geschrieben werden\n");
  }
  EXPECT_EQ(stops_, 0);
}

// Run from another folder (a login script), the names of that folder count when it has them,
// else those beside the database; with neither the built-in names stay, and the hint about the
// missing file goes to the error stream, nobody waiting for a key.
struct NamesPlace {
  const char* what;
  const char* hereFach3;  // the current folder's name of subject 3 (nullptr: no names file there)
  bool besideDatabase;    // the database's folder keeps its names file (Französisch)
  const char* listed;     // the subject the line shows
  const char* errors;
};

class InfoModeNamesPlaceTest : public InfoModeTest, public ::testing::WithParamInterface<NamesPlace> {};

TEST_P(InfoModeNamesPlaceTest, TheListUsesTheNamesOfTheRightFolder) {
  const NamesPlace& c = GetParam();
  MakeDatabase({{"22.12.2026", 0, 3, "Vokabeln"}});
  if (!c.besideDatabase) {
    ASSERT_EQ(files_.Remove("Termello.loc"), 0);
  }
  ASSERT_EQ(files_.MakeDirectory("/anders"), 0);
  if (c.hereFach3 != nullptr) {
    records::NamesTables names = records::BuiltInNames();
    names.fach[3].assign(platform::Utf8ToCp437(c.hereFach3));
    const auto image = records::EncodeNamesFile({}, names);
    ASSERT_EQ(files_.WriteFile("/anders/Termello.loc", std::string(image.begin(), image.end())), 0);
  }
  ASSERT_EQ(files_.ChangeDirectory("/anders"), 0);
  const std::string expectedFach =
      c.listed != nullptr ? std::string(c.listed) : platform::Cp437ToUtf8(records::BuiltInNames().fach[3].str());
  EXPECT_EQ(RunInfoModeForScript(session, "/KLASSE.DAT", out_, err_), 0);
  EXPECT_EQ(out_.str().substr(0, 12 + expectedFach.size()), "22.12.2026  " + expectedFach) << out_.str();
  EXPECT_EQ(err_.str(), c.errors);
}

INSTANTIATE_TEST_SUITE_P(
    Places, InfoModeNamesPlaceTest,
    ::testing::Values(NamesPlace{"TheCurrentFolderFirst", "Latein", true, "Latein", ""},
                      NamesPlace{"BesideTheDatabaseWhenHereHasNone", nullptr, true, "Französisch", ""},
                      NamesPlace{"NeitherKeepsTheBuiltInNames", nullptr, false, nullptr,
                                 "Hinweis: Datei: Termello.loc konnte NICHT geöffnet werden !\n"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(InfoModeTest, TheScreenRunShowsTheWindowUntilAKey) {
  MakeDatabase({{"21.12.2026", 9, 1, "vorbei"}, {"23.12.2026", 1, 3, "Grammatik"}});
  Term().Idle(1).Key(platform::key::kEsc);
  EXPECT_TRUE(RunInfoMode(session, "KLASSE.DAT"));
  EXPECT_TRUE(Term().ScriptDone());
  const testing::Snapshot& shot = Shot(0);
  EXPECT_NE(shot.Line(1).find(" > Aktuelle Termine < "), std::string::npos) << shot.Dump();
  EXPECT_EQ(shot.Text(20, 3, 32), "   23.12.2026 Französi Grammatik");
  EXPECT_EQ(shot.Text(20, 4, 46), std::string(46, ' '));
  // The database is closed after it.
  EXPECT_EQ(Database(session), nullptr);
}

// On the screen an empty database's run asks for the index, then shows nothing and says nothing.
TEST_F(InfoModeTest, TheScreenRunOnAnEmptyDatabaseEndsWithoutAMessage) {
  ASSERT_EQ(files_.WriteFile("KLASSE.DAT", testing::TemplateBytes()), 0);
  Term().Key(testing::K('j'));
  EXPECT_TRUE(RunInfoMode(session, "KLASSE.DAT"));
  EXPECT_TRUE(Term().ScriptDone());
  EXPECT_FALSE(Showed("KEINE Termine"));
  EXPECT_EQ(RecordsIn("KLASSE.DAT"), 2);
}

TEST(InfoModeNamesTest, ADatabaseNamedByNothingDoesNotExist) {
  EXPECT_FALSE(InfoDatabaseExists(""));
  EXPECT_EQ(MissingDatabaseMessage("C:\\PLAN\\X.DAT"), "Datenbank nicht gefunden: C:\\PLAN\\X.DAT");
}

// The console speaks UTF-8: a typed umlaut (CP437 inside) and a name kept as the disk's bytes
// both come out as the user sees them in `ls`.
TEST(InfoModeNamesTest, TheMissingNameIsWrittenAsTheUserSeesIt) {
  EXPECT_EQ(MissingDatabaseMessage("Gr\x94\xE1" "e.dat"), "Datenbank nicht gefunden: Gr\xC3\xB6\xC3\x9F" "e.dat");
  EXPECT_EQ(MissingDatabaseMessage("Pr\xC3\xBC" "fung \xE2\x80\x93 A.Dat"),
            "Datenbank nicht gefunden: Pr\xC3\xBC" "fung \xE2\x80\x93 A.Dat");
}

}  // namespace
}  // namespace termello::shell
