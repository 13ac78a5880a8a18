// Vorhandene and Zuletzt...: the database the user picks is the one that opens, also in another
// directory; Esc and vanished databases change nothing.
#include <gtest/gtest.h>

#include <string>

#include "open_database_fixture.hpp"
#include "shell/choose_database.hpp"

namespace termello::shell {
namespace {

namespace key = platform::key;
using testing::DatabaseFixture;
using testing::K;
using testing::TemplateBytes;

class ChooseDatabaseTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    for (const char* d : {"/plan", "/schule"}) ASSERT_EQ(files_.MakeDirectory(d), platform::dos::kOk);
    EXPECT_EQ(files_.WriteFile("/schule/Termello.hlp", kHelpFile), 0);
    EXPECT_EQ(files_.WriteFile("/schule/klasse.Dat", TemplateBytes()), 0);
    EXPECT_EQ(files_.WriteFile("/schule/klasse.opt", "Auswahl=J\r\nVorgabe=K\r\n"), 0);
    EXPECT_EQ(files_.WriteFile("/plan/klasse.Dat", TemplateBytes()), 0);
    EXPECT_EQ(files_.WriteFile("/plan/klasse.opt", "Auswahl=N\r\nVorgabe=T\r\n"), 0);
    ASSERT_EQ(files_.ChangeDirectory("/schule"), platform::dos::kOk);
  }
};

TEST_F(ChooseDatabaseTest, VorhandeneOpensTheDatabaseInTheCurrentDirectory) {
  Term().Key(key::kDown).Key(key::kEnter);  // [..], klasse.Dat
  Term().Key(key::kEnter).Key(K('j'));      // no SaveModus; rebuild the index
  ChooseExistingDatabase(session);
  EXPECT_TRUE(Term().ScriptDone());
  const auto& list = Shot(0);
  EXPECT_EQ(list.Text(20, 7, 4), "[..]") << list.Dump();
  EXPECT_EQ(list.Text(20, 8, 10), "klasse.Dat") << list.Dump();
  EXPECT_EQ(File("/schule/LastDBs.Txt"), "*A\r\n/schule/klasse.Dat\r\n*E\r\n");
  EXPECT_TRUE(Has("/schule/klasse.IX"));
  EXPECT_EQ(session.options.ArtText.view(), "Klausuren/Termine");
  EXPECT_EQ(session.selection.CurrentDir, "/schule/*.dat");
}

TEST_F(ChooseDatabaseTest, ADatabaseInAnotherDirectoryOpensThereWithItsOptions) {
  Term().Key(key::kEnter);                  // [..]: up to "/", the bar on "schule"
  Term().Key(key::kUp).Key(key::kEnter);    // plan
  Term().Key(key::kDown).Key(key::kEnter);  // klasse.Dat
  Term().Key(key::kEnter).Key(K('j'));
  ChooseExistingDatabase(session);
  EXPECT_TRUE(Term().ScriptDone());
  EXPECT_EQ(session.selection.ChosenDbName, "/plan/klasse.Dat");
  EXPECT_TRUE(Has("/plan/klasse.IX"));
  EXPECT_FALSE(Has("/schule/klasse.IX"));
  EXPECT_EQ(session.options.ArtText.view(), "Termine");
  EXPECT_EQ(File("/schule/LastDBs.Txt"), "*A\r\n/plan/klasse.Dat\r\n*E\r\n");
}

TEST_F(ChooseDatabaseTest, EscInTheDirectoryListChangesNothing) {
  Term().Key(key::kEsc);
  ChooseExistingDatabase(session);
  EXPECT_FALSE(Has("/schule/LastDBs.Txt"));
  EXPECT_TRUE(Term().ScriptDone());
}

TEST_F(ChooseDatabaseTest, ZuletztOpensThePickedDatabaseAndKeepsTheOrder) {
  const std::string list = "*A\r\n/weg/alt.Dat\r\n/plan/klasse.Dat\r\n*E\r\n";
  EXPECT_EQ(files_.WriteFile("/schule/LastDBs.Txt", list), 0);
  // A database that no longer exists: nothing happens.
  Term().Key(key::kEnter);
  ChooseRecentDatabase(session);
  EXPECT_TRUE(Term().ScriptDone());
  EXPECT_EQ(Database(session), nullptr);

  Term().Key(key::kDown).Key(key::kEnter);
  Term().Key(key::kEnter).Key(K('j'));
  ChooseRecentDatabase(session);
  EXPECT_TRUE(Term().ScriptDone());
  EXPECT_TRUE(Has("/plan/klasse.IX"));
  EXPECT_FALSE(Has("/schule/klasse.IX"));
  EXPECT_EQ(File("/schule/LastDBs.Txt"), list);
  EXPECT_EQ(session.options.ArtText.view(), "Termine");
}

TEST_F(ChooseDatabaseTest, ZuletztWithoutListDoesNothing) {
  ChooseRecentDatabase(session);
  EXPECT_TRUE(Term().ScriptDone());
  EXPECT_FALSE(Has("/schule/LastDBs.Txt"));
}

}  // namespace
}  // namespace termello::shell

namespace termello::shell {
namespace {

// The template is listed among the databases, but opening it would give it the placeholder record
// and an index, and every new database would start from that: it is refused with a hint.
TEST_F(ChooseDatabaseTest, TheTemplateIsNotOpenedAsADatabase) {
  EXPECT_EQ(files_.WriteFile("/schule/Start.dat", TemplateBytes()), 0);
  Term().Key(key::kDown).Key(key::kDown).Key(key::kEnter);  // [..], klasse.Dat, Start.dat
  Term().Key(key::kEsc);                                    // the hint
  ChooseExistingDatabase(session);
  EXPECT_TRUE(Term().ScriptDone());
  bool hinted = false;
  for (const auto& shot : Term().snapshots)
    if (shot.Dump().find("Vorlage") != std::string::npos) hinted = true;
  EXPECT_TRUE(hinted);
  EXPECT_EQ(File("/schule/Start.dat"), TemplateBytes());
  EXPECT_FALSE(Has("/schule/Start.IX"));
  EXPECT_FALSE(Has("/schule/LastDBs.Txt"));
}

}  // namespace
}  // namespace termello::shell
