// A rebuild killed after it set the data file aside (KLASSE.DAT renamed to KLASSE.SAV) and
// before it made the new one leaves the database in its save file. Every way to the database
// must still reach it, and the opening takes the rebuild up again with its question: the
// recent list, the directory list, Info mode on the screen and for a script (the command line's
// way). A record the rebuild cannot index does not stop it. And a rebuild that another station's
// open database forbids says so, rather than a bare number, and leaves the user at the menu.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "isam/fileblock.hpp"
#include "isam/novell_lock.hpp"
#include "klasse_database.hpp"
#include "open_database_fixture.hpp"
#include "platform/heap_budget.hpp"
#include "records/termin_file.hpp"
#include "records/termin_satz.hpp"
#include "shell/choose_database.hpp"
#include "shell/engine_stop.hpp"
#include "shell/info_mode.hpp"
#include "shell/names_file.hpp"

namespace termello::shell {
namespace {

namespace key = platform::key;
using testing::DatabaseFixture;
using testing::K;

constexpr int kRecords = 12;
constexpr const char* kRebuild = "Index defekt, gelöscht oder ungültig. Neuaufbau ?";

class RebuildReachTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ASSERT_TRUE(WriteNamesFile(session));
    InstallEngineStop(session, engine_);
    EXPECT_EQ(files_.WriteFile("klasse.opt", "Auswahl=J\r\nVorgabe=K\r\n"), 0);
  }
  void MakeKlasse(std::uint8_t netMode = 0) { testing::MakeKlasse(kRecords, netMode); }
  // The moment the rebuild was killed: the data file set aside, no new one made yet.
  void CutOffRebuild() {
    MakeKlasse();
    ASSERT_EQ(files_.Rename("klasse.DAT", "klasse.SAV"), platform::dos::kOk);
  }
  static int RecordsNow() { return testing::KlasseRecordsNow(); }
};

TEST_F(RebuildReachTest, EveryWayToADatabaseInItsSaveFileTakesTheRebuildUp) {
  struct Way {
    const char* name;
    bool asks;  // a script has nobody to ask: it rebuilds as it does a missing index
    std::function<void()> open;
  };
  const Way ways[] = {
      {"Zuletzt...", true,
       [this] {
         EXPECT_EQ(files_.WriteFile("LastDBs.Txt", "*A\r\n/klasse.Dat\r\n*E\r\n"), 0);
         Term().Key(key::kEnter).Key(key::kEnter).Key(K('j'));  // the entry; no SaveModus; Ja
         ChooseRecentDatabase(session);
       }},
      {"Vorhandene", true,
       [this] {
         Term().Key(key::kEnter).Key(key::kEnter).Key(K('j'));  // klasse.DAT, listed first
         ChooseExistingDatabase(session);
         EXPECT_EQ(Shot(0).Text(20, 7, 10), "klasse.DAT") << Shot(0).Dump();
       }},
      {"Info mode", true,
       [this] {
         session.settings.InfoMode = true;
         EXPECT_TRUE(InfoDatabaseExists("/KLASSE.DAT"));
         Term().Key(K('j'));  // Ja; nothing is due, so no list waits for a key
         EXPECT_TRUE(RunInfoMode(session, "/KLASSE.DAT"));
       }},
      {"Info mode for a script", false,
       [this] {
         session.settings.InfoMode = true;
         EXPECT_TRUE(InfoDatabaseExists("KLASSE.DAT"));
         std::ostringstream out, err;
         EXPECT_EQ(RunInfoModeForScript(session, "KLASSE.DAT", out, err), 0);
         EXPECT_EQ(err.str(), "");
       }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    for (const char* f : {"klasse.DAT", "klasse.IX", "klasse.SAV", "LastDBs.Txt"}) (void)files_.Remove(f);
    session.settings.InfoMode = false;
    Term().snapshots.clear();
    CutOffRebuild();
    w.open();
    EXPECT_TRUE(Term().ScriptDone());
    EXPECT_EQ(Showed(kRebuild), w.asks);
    EXPECT_EQ(stops_, 0);
    ASSERT_FALSE(Has("klasse.SAV"));  // else the check below would meet the question again
    session.settings.InfoMode = false;
    EXPECT_EQ(RecordsNow(), kRecords);
  }
}

// Nein keeps the save file, and the database stays reachable for the next try.
TEST_F(RebuildReachTest, NeinLeavesTheSaveFileForTheNextOpening) {
  CutOffRebuild();
  EXPECT_EQ(files_.WriteFile("LastDBs.Txt", "*A\r\n/klasse.Dat\r\n*E\r\n"), 0);
  Term().Key(key::kEnter).Key(key::kEnter).Key(K('n')).Key(key::kEsc);
  ChooseRecentDatabase(session);
  EXPECT_TRUE(Showed("Ohne Neuaufbau des Index kann die")) << Shot(2).Dump();
  EXPECT_TRUE(Has("klasse.SAV"));
  EXPECT_TRUE(DatabaseExists("/klasse.Dat"));
  Term().Key(key::kEnter).Key(key::kEnter).Key(K('j'));
  ChooseRecentDatabase(session);
  EXPECT_TRUE(Term().ScriptDone());
  EXPECT_EQ(RecordsNow(), kRecords);
}

// A record whose number has grown to five digits (a damaged file) gives a date key one character
// too long. It used to stop every rebuild with 10125, and every opening then asked again: now the
// rebuild puts it into the message file and finishes, and the next opening asks nothing.
TEST_F(RebuildReachTest, ARecordNumberedBeyondTheDateKeyDoesNotStopTheRebuild) {
  MakeKlasse();
  std::string data = File("klasse.DAT");
  const std::size_t at = 5 * records::kStoredLength + 4 + records::wo::kSatzNr;
  const std::int32_t number = 10125;
  data.replace(at, 4, reinterpret_cast<const char*>(&number), 4);  // little-endian, as the file
  ASSERT_EQ(files_.WriteFile("klasse.DAT", data), 0);
  ASSERT_EQ(files_.Remove("klasse.IX"), platform::dos::kOk);
  Term().Key(key::kEnter).Key(K('j'));
  WorkWithDatabase(session, "klasse", "klasse");
  EXPECT_TRUE(Term().ScriptDone());
  EXPECT_EQ(stops_, 0);
  EXPECT_FALSE(Has("klasse.SAV"));
  EXPECT_NE(File("klasse.MSG").find("/10125\r\nwith Number 2 too long!\r\n"), std::string::npos) << File("klasse.MSG");
  Term().snapshots.clear();
  Term().Key(key::kEnter);
  WorkWithDatabase(session, "klasse", "klasse");
  EXPECT_TRUE(Term().ScriptDone());
  EXPECT_FALSE(Showed(kRebuild));
  EXPECT_EQ(RecordsNow(), kRecords - 1);
}

// Another station (a second open file description here, holding the presence byte of its
// station number) has the database open while this one finds its index missing: no question
// whose Ja could only be refused, but a hint that names the reason, and the menu.
TEST_F(RebuildReachTest, ADamagedIndexWhileAnotherStationHasTheDatabaseOpenGivesAHint) {
  MakeKlasse(Novell);
  session.settings.NetMode = Novell;
  // The dialog file as the other station's open leaves it (its own open lays it out).
  if (!Has("klasse.DIA")) {
    ASSERT_EQ(files_.WriteFile("klasse.DIA", std::string(1, '\0')), 0);
  }
  auto other = files_.Open("klasse.DIA", platform::OpenMode::kReadWrite);
  ASSERT_TRUE(other.ok());
  ASSERT_EQ(other.value->Lock(isam::kPresenceBase - 7, 1), platform::dos::kOk);
  ASSERT_EQ(files_.Remove("klasse.IX"), platform::dos::kOk);
  Term().Key(key::kEnter).Key(key::kEsc);  // no SaveModus; the hint closed
  WorkWithDatabase(session, "klasse", "klasse");
  EXPECT_TRUE(Term().ScriptDone());
  EXPECT_FALSE(Showed(kRebuild));
  EXPECT_TRUE(Showed("Station geöffnet. Der Neuaufbau muß")) << Shot(1).Dump();
  EXPECT_EQ(stops_, 0);
  EXPECT_FALSE(Has("klasse.SAV"));
  EXPECT_EQ(Database(session), nullptr);
  // Once the other station has closed it, the question comes and the rebuild runs.
  other.value.reset();
  Term().Key(key::kEnter).Key(K('j'));
  WorkWithDatabase(session, "klasse", "klasse");
  EXPECT_TRUE(Term().ScriptDone());
  EXPECT_TRUE(Showed(kRebuild));
  EXPECT_TRUE(Has("klasse.IX"));
}

}  // namespace
}  // namespace termello::shell
