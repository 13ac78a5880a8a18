// A database that cannot be used ends its opening, not the program: Nein to the rebuild of a
// missing or defective index closes the database and says why, with the program's own stop
// handler in place (not the fixture's counter); in Info mode the same makes the run fail. The
// engine's real stops still end the program, with exit code 1.
#include <gtest/gtest.h>

#include <cstdlib>

#include "isam/fileblock.hpp"
#include "isam/object_errors.hpp"
#include "open_database_fixture.hpp"
#include "shell/engine_stop.hpp"
#include "shell/info_mode.hpp"
#include "shell/names_file.hpp"
#include "shell/open_database.hpp"

namespace termello::shell {
namespace {

namespace key = platform::key;
using testing::DatabaseFixture;
using testing::K;
using testing::TemplateBytes;

constexpr const char* kQuestion = "KLASSE Index defekt, gelöscht oder ungültig. Neuaufbau ?";
constexpr const char* kUnusable = "Datenbank NICHT benutzt werden !";

class UnusableDatabaseTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    EXPECT_EQ(files_.WriteFile("klasse.Dat", TemplateBytes()), 0);  // a new database: no index yet
    ASSERT_TRUE(WriteNamesFile(session));                      // Info mode reads it without a hint
    InstallEngineStop(session, engine_);
  }
  // Given up whole: no fileblock, no engine, nothing built, nothing left for a dump at the end.
  void ExpectGivenUp() {
    EXPECT_EQ(Database(session), nullptr);
    EXPECT_FALSE(isam::EngineStarted(engine_));
    EXPECT_FALSE(Has("klasse.IX"));
    EXPECT_EQ(isam::ErrorValue(engine_), 0);
    EXPECT_FALSE(Has("IFDErr.Dmp"));
  }
};

TEST_F(UnusableDatabaseTest, NeinToTheRebuildClosesTheDatabaseAndSaysWhy) {
  // SaveModus Nein, the rebuild Nein, the hint closed with Esc.
  Term().Key(key::kEnter).Key(K('n')).Key(key::kEsc);
  WorkWithDatabase(session, "klasse", "klasse");
  EXPECT_TRUE(Showed(kQuestion)) << Shot(1).Dump();
  EXPECT_TRUE(Showed(kUnusable)) << Shot(2).Dump();
  EXPECT_TRUE(Term().ScriptDone());
  ExpectGivenUp();
  // Nothing was spoilt: the next opening asks again, and Ja makes the database usable.
  Term().Key(key::kEnter).Key(K('j'));
  WorkWithDatabase(session, "klasse", "klasse");
  EXPECT_TRUE(Has("klasse.IX"));
  EXPECT_TRUE(Term().ScriptDone());
}

TEST_F(UnusableDatabaseTest, TheRecordBrowserIsNotShownAndNoSecondHintFollows) {
  SetDatabaseScreen(session, {});
  Term().Key(key::kEnter).Key(K('n')).Key(key::kEsc);
  WorkWithDatabase(session, "klasse", "klasse");
  EXPECT_TRUE(Showed(kUnusable)) << Shot(2).Dump();
  EXPECT_FALSE(Showed("Fehler")) << Shot(2).Dump();
  EXPECT_FALSE(Showed("Sortiert nach")) << Shot(2).Dump();
  EXPECT_TRUE(Term().ScriptDone());
  ExpectGivenUp();
}

// The browser's screen opens the files before the browser: a file that cannot be opened is asked
// about once (a second round would run out of keys) and reported as the browser reports it.
TEST_F(UnusableDatabaseTest, AMissingFileDeclinedBeforeTheBrowserIsAskedAboutOnce) {
  SetDatabaseScreen(session, {});
  Term().Key(key::kEnter).Key(K('n')).Key(key::kEsc);
  WorkWithDatabase(session, "neu", "neu");
  EXPECT_TRUE(Showed("NEU existiert nicht. Neuanlegen ?")) << Shot(1).Dump();
  EXPECT_TRUE(Showed("Fehler: 40")) << Shot(2).Dump();
  EXPECT_FALSE(Showed(kUnusable));
  EXPECT_TRUE(Term().ScriptDone());
  EXPECT_FALSE(isam::EngineStarted(engine_));
}

TEST_F(UnusableDatabaseTest, InfoModeFailsWhenTheRebuildIsDeclined) {
  session.settings.InfoMode = true;
  Term().Key(K('n')).Key(key::kEsc);
  EXPECT_FALSE(RunInfoMode(session, "KLASSE.DAT"));
  EXPECT_TRUE(Showed("Index defekt, gelöscht oder ungültig. Neuaufbau ?")) << Shot(0).Dump();
  EXPECT_TRUE(Showed(kUnusable)) << Shot(1).Dump();
  EXPECT_TRUE(Term().ScriptDone());
  ExpectGivenUp();

  Term().Key(K('j'));
  EXPECT_TRUE(RunInfoMode(session, "KLASSE.DAT"));
  EXPECT_TRUE(Has("klasse.IX"));
  EXPECT_TRUE(Term().ScriptDone());
}

TEST_F(UnusableDatabaseTest, InfoModeFailsWithTheEngineNumberWhenAFileCannotBeOpened) {
  session.settings.InfoMode = true;
  Term().Key(K('n')).Key(key::kEsc);
  EXPECT_FALSE(RunInfoMode(session, "NEU.DAT"));
  EXPECT_TRUE(Showed("Fehler: 40")) << Shot(1).Dump();
  EXPECT_TRUE(Term().ScriptDone());
  EXPECT_FALSE(isam::EngineStarted(engine_));
}

using UnusableDatabaseDeathTest = UnusableDatabaseTest;

TEST_F(UnusableDatabaseDeathTest, TheEngineStopEndsTheProgramWithExitCode1) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  session.settings.NetMode = 2;  // /M: the engine does not start
  EXPECT_EXIT(OpenDatabase(session, "klasse"), ::testing::ExitedWithCode(1), "");
}

// The declined rebuild excuses the one stop of its opening, not a later one.
TEST_F(UnusableDatabaseDeathTest, ASevereErrorAfterTheDeclinedRebuildStillStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Term().Key(key::kEnter).Key(K('n')).Key(key::kEsc);
        WorkWithDatabase(session, "klasse", "klasse");
        (void)isam::EngineInit(engine_, 0, 0, 6);  // fewer than 7 handles: class 5
        std::_Exit(7);
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace termello::shell
