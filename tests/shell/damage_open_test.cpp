// Damaged databases as the user meets them when opening one: the question that mends the damage
// and what follows Ja and Nein, or, for a data file that holds nothing, the hint that names it.
// Each time the program goes on: the record browser's screen or the menu, never the engine's
// stop (the program's own stop handler is in place).
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "isam/fileblock.hpp"
#include "isam/retry_rule.hpp"
#include "klasse_database.hpp"
#include "open_database_fixture.hpp"
#include "platform/heap_budget.hpp"
#include "records/termin_file.hpp"
#include "records/termin_satz.hpp"
#include "shell/engine_stop.hpp"
#include "shell/info_mode.hpp"
#include "shell/names_file.hpp"
#include "shell/open_database.hpp"
#include "shell/retry_question.hpp"

namespace termello::shell {
namespace {

namespace key = platform::key;
using testing::DatabaseFixture;
using testing::K;

constexpr int kRecords = 30;
constexpr const char* kRebuild = "KLASSE Index defekt, gelöscht oder ungültig. Neuaufbau ?";
constexpr const char* kReset = "KLASSE: Dialogdatei defekt. Zurücksetzen ?";

class DamagedDatabaseTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ASSERT_TRUE(WriteNamesFile(session));
    InstallEngineStop(session, engine_);
  }
  // A database of kRecords exams, made by the engine as the planner makes them.
  static void MakeKlasse() { testing::MakeKlasse(kRecords); }
  // The records the engine finds, opened without a question.
  static int RecordsNow() { return testing::KlasseRecordsNow(); }
  // The database was given up, and nothing was left for a dump.
  void ExpectGivenUp() {
    EXPECT_EQ(Database(session), nullptr);
    EXPECT_FALSE(isam::EngineStarted(engine_));
    EXPECT_EQ(isam::ErrorValue(engine_), 0);
    EXPECT_FALSE(Has("IFDErr.Dmp"));
    EXPECT_TRUE(Term().ScriptDone());
  }
  void ZeroDataHeader() {
    std::string b = File("klasse.DAT");
    b.replace(0, 21, std::string(21, '\0'));
    EXPECT_EQ(files_.WriteFile("klasse.DAT", b), 0);
  }
};

TEST_F(DamagedDatabaseTest, AZeroedDataHeaderIsRebuiltAfterJaWithEveryRecord) {
  MakeKlasse();
  ZeroDataHeader();
  const std::string damaged = File("klasse.DAT");
  // SaveModus Nein, the rebuild Nein, the hint closed.
  Term().Key(key::kEnter).Key(K('n')).Key(key::kEsc);
  WorkWithDatabase(session, "klasse", "klasse");
  EXPECT_TRUE(Showed(kRebuild)) << Shot(1).Dump();
  EXPECT_TRUE(Showed("Datenbank NICHT benutzt werden !")) << Shot(2).Dump();
  ExpectGivenUp();
  EXPECT_EQ(File("klasse.DAT"), damaged);

  Term().Key(key::kEnter).Key(K('j'));
  WorkWithDatabase(session, "klasse", "klasse");
  EXPECT_TRUE(Term().ScriptDone());
  EXPECT_EQ(RecordsNow(), kRecords);
}

TEST_F(DamagedDatabaseTest, ADialogFileThatCannotBeReplayedIsSetAsideAfterJa) {
  MakeKlasse();
  const std::string garbage(300, '\xA5');
  EXPECT_EQ(files_.WriteFile("klasse.DIA", garbage), 0);
  Term().Key(key::kEnter).Key(K('n')).Key(key::kEsc);
  WorkWithDatabase(session, "klasse", "klasse");
  EXPECT_TRUE(Showed(kReset)) << Shot(1).Dump();
  EXPECT_TRUE(Showed("Die alte Datei bleibt als KLASSE.DIA.defekt")) << Shot(1).Dump();
  EXPECT_TRUE(Showed("Ohne Zurücksetzen der Dialogdatei kann die")) << Shot(2).Dump();
  ExpectGivenUp();
  EXPECT_FALSE(Has("klasse.DIA.defekt"));

  Term().Key(key::kEnter).Key(K('j'));
  WorkWithDatabase(session, "klasse", "klasse");
  EXPECT_TRUE(Term().ScriptDone());
  // The journal's bytes stay for a look (its first byte is a filler of any value).
  EXPECT_EQ(File("klasse.DIA.defekt").substr(1), garbage.substr(1));
  EXPECT_EQ(RecordsNow(), kRecords);
}

// Nothing can be rebuilt from it: no question, a hint that names the file, and the menu again;
// the file is left as it is for the user to bring back.
TEST_F(DamagedDatabaseTest, ADataFileWithoutASlotIsNamedInAHint) {
  EXPECT_EQ(files_.WriteFile("klasse.Dat", ""), 0);
  SetDatabaseScreen(session, {});
  Term().Key(key::kEnter).Key(key::kEsc);
  WorkWithDatabase(session, "klasse", "klasse");
  EXPECT_TRUE(Showed("Die Daten-Datei")) << Shot(1).Dump();
  EXPECT_TRUE(Showed("klasse.Dat")) << Shot(1).Dump();
  EXPECT_TRUE(Showed("ist leer oder kürzer als ein Datensatz:")) << Shot(1).Dump();
  EXPECT_FALSE(Showed("Neuaufbau"));
  ExpectGivenUp();
  EXPECT_EQ(File("klasse.Dat"), "");
}

TEST_F(DamagedDatabaseTest, InfoModeNamesADataFileWithoutASlotAndFails) {
  EXPECT_EQ(files_.WriteFile("klasse.Dat", std::string(100, 'x')), 0);
  session.settings.InfoMode = true;
  Term().Key(key::kEsc);
  EXPECT_FALSE(RunInfoMode(session, "KLASSE.DAT"));
  EXPECT_TRUE(Showed("ist leer oder kürzer als ein Datensatz:")) << Shot(0).Dump();
  ExpectGivenUp();
}

// A data file cut after 20 of its 30 slots: the rebuild keeps the 20, and the user is told that
// 10 records are gone, after Ja as after Nein, never shown fewer records without a word.
TEST_F(DamagedDatabaseTest, ACutDataFileSaysHowManyRecordsAreMissing) {
  MakeKlasse();
  const std::string whole = File("klasse.DAT");
  ASSERT_EQ(files_.WriteFile("klasse.DAT", whole.substr(0, records::kStoredLength * 21)), 0);
  // SaveModus Nein, the rebuild Nein, the missing records' hint, the unusable database's hint.
  Term().Key(key::kEnter).Key(K('n')).Key(key::kEsc).Key(key::kEsc);
  WorkWithDatabase(session, "klasse", "klasse");
  EXPECT_TRUE(Showed(kRebuild)) << Shot(1).Dump();
  EXPECT_TRUE(Showed("ist kürzer, als ihr Kopf angibt:")) << Shot(2).Dump();
  EXPECT_TRUE(Showed("10 Datensätze fehlen !")) << Shot(2).Dump();
  EXPECT_TRUE(Showed("Datenbank NICHT benutzt werden !")) << Shot(3).Dump();
  ExpectGivenUp();

  Term().Key(key::kEnter).Key(K('j')).Key(key::kEsc);
  WorkWithDatabase(session, "klasse", "klasse");
  EXPECT_TRUE(Term().ScriptDone());
  EXPECT_EQ(RecordsNow(), kRecords - 10);
}

// Info mode for a script rebuilds without asking, but a list without the lost records would read
// as the whole one: standard error says what is missing, nothing is listed, exit code 1.
TEST_F(DamagedDatabaseTest, InfoModeForAScriptSaysThatRecordsAreMissingAndFails) {
  MakeKlasse();
  ASSERT_EQ(files_.WriteFile("klasse.DAT", File("klasse.DAT").substr(0, records::kStoredLength * 21)), 0);
  session.settings.InfoMode = true;
  std::ostringstream out, err;
  EXPECT_EQ(RunInfoModeForScript(session, "klasse.DAT", out, err), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("10 Datensätze fehlen"), std::string::npos) << err.str();
  EXPECT_EQ(RecordsNow(), kRecords - 10);
}

// A folder where the data, index or dialog file should be: a hint that names it, the menu again,
// and no engine stop; the folder stays as it is.
class FolderInPlaceTest : public DamagedDatabaseTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FolderInPlaceTest, IsNamedInAHint) {
  const char* file = GetParam();
  MakeKlasse();
  SetDatabaseScreen(session, {});
  (void)files_.Remove(file);  // the dialog file is there only while a database is open
  ASSERT_EQ(files_.MakeDirectory(file), 0);
  Term().Key(key::kEnter).Key(key::kEsc);
  WorkWithDatabase(session, "klasse", "klasse");
  EXPECT_TRUE(Showed("An Stelle der Datei")) << Shot(1).Dump();
  EXPECT_TRUE(Showed(file)) << Shot(1).Dump();
  EXPECT_TRUE(Showed("steht ein Ordner: die Datenbank kann NICHT")) << Shot(1).Dump();
  EXPECT_FALSE(Showed("Fehler"));
  ExpectGivenUp();
  EXPECT_TRUE(files_.DirectoryExists(file));
}

INSTANTIATE_TEST_SUITE_P(Files, FolderInPlaceTest, ::testing::Values("klasse.DAT", "klasse.IX", "klasse.DIA"),
                         [](const auto& info) {
                           std::string name = info.param;
                           return name.substr(name.find('.') + 1);
                         });

TEST_F(DamagedDatabaseTest, InfoModeForAScriptNamesAFolderInThePlaceOfAFile) {
  MakeKlasse();
  ASSERT_EQ(files_.Remove("klasse.IX"), 0);
  ASSERT_EQ(files_.MakeDirectory("klasse.IX"), 0);
  session.settings.InfoMode = true;
  std::ostringstream out, err;
  EXPECT_EQ(RunInfoModeForScript(session, "klasse.DAT", out, err), 1);
  EXPECT_TRUE(err.str().starts_with("Fehler: an Stelle der Datei ")) << err.str();
  EXPECT_NE(err.str().find("klasse.IX steht ein Ordner\n"), std::string::npos) << err.str();
  EXPECT_EQ(out.str(), "");
}

TEST(DialogDefectiveQuestion, NamesTheCopyBesideTheDatabase) {
  EXPECT_EQ(platform::Cp437ToUtf8(RetryQuestionText("/HOME/PLAN/KLASSE", isam::question::kDialogDefective)),
            "^ /HOME/PLAN/KLASSE: Dialogdatei defekt. Zurücksetzen ?^^ Die alte Datei bleibt als "
            "KLASSE.DIA.defekt^ erhalten, der Index wird neu aufgebaut.");
  EXPECT_EQ(RetryKindOf(isam::question::kDialogDefective).helpTopic, 69);  // its own topic in Termello.hlp
}

}  // namespace
}  // namespace termello::shell
