// Change groups of SaveModus: an object-layer change (AddRecord, DeleteRecord) and an edit
// between BeginChanges and EndChanges are one journal. A crash at any write leaves the database
// as it was before the change or as it is after it, never a mix; the whole change costs at most
// four commits. Also the held writes of the data and index file against a model.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "isam/deferred_file.hpp"
#include "isam/fileblock.hpp"
#include "isam/test_engine.hpp"
#include "support/faulty_file_system.hpp"
#include "support/memory_file_system.hpp"
#include "multi_station_fixture.hpp"

namespace termello::isam::testing {
namespace {

constexpr const char* kName = "G";
const char* const kFiles[] = {"G.DAT", "G.IX", "G.DIA"};

// Adds record i of the test's data; the engine numbers it.
int Add(Fileblock& fb, int i) {
  if (const int v = fb.ClearRecord(); v != 0) return v;
  FillRecord(fb.Record(), "N" + std::to_string(i % 4), "Thema " + std::to_string(i), "KL");
  return fb.AddRecord();
}

class ChangeGroupTest : public ::testing::Test {
 protected:
  // Declared first, so that it ends after every fileblock of the test.
  TestEngine engine_;

  void SetUp() override {
    platform::SetFiles(&faulty_);
    platform::SetClock(&clock_);
    platform::SetRandom(&random_);
    // A crashed process reports its undone change as a severe error; the test looks at the files.
    engine_.SetStopHandler([] {});
    engine_.SetDumpSink([](std::string_view) {});
    ASSERT_EQ(EngineInit(engine_, netmode::kNoNet, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13), 0);
  }
  void TearDown() override {
    (void)EngineExit(engine_);  // tear-down: the files are checked before
    engine_.SetStopHandler({});
    engine_.SetDumpSink({});
    platform::SetFiles(nullptr);
    platform::SetClock(nullptr);
    platform::SetRandom(nullptr);
  }

  std::unique_ptr<Fileblock> Open(bool net) {
    FileblockSetup s;
    s.displayName = kName;
    s.dataName = kName;
    s.saveModus = true;
    s.net = net;
    s.recordLength = kRecLen;
    s.numberOfKeys = 4;
    s.buildKey = PlannerKey;
    auto fb = std::make_unique<Fileblock>(engine_, s);
    for (int k = 1; k <= 4; ++k)
      EXPECT_EQ(fb->DefineKey(k, kPlannerKeys[k - 1].length, kPlannerKeys[k - 1].duplicates != 0), 0);
    EXPECT_EQ(fb->SetAutoNumber(1, 4), 0);
    EXPECT_EQ(fb->FileLen() >= 0, true);
    return fb;
  }
  // `records` records, every third one deleted again, so that the free chain has slots.
  void MakeBaseline(int records, bool net) {
    ASSERT_EQ(MakeFileBlock(engine_, kName, kRecLen, 4, kPlannerKeys), 0);
    {
      auto fb = Open(net);
      for (int i = 1; i <= records; ++i) ASSERT_EQ(Add(*fb, i), 0);
      for (int slot = 3; slot <= records; slot += 3) {
        ASSERT_EQ(fb->ReadRecord(slot), 0);
        ASSERT_EQ(fb->DeleteRecord(0), 0);
      }
    }
    for (int i = 0; i < 3; ++i) baseline_[i] = memory_.ReadFile(kFiles[i]).value_or(std::string());
    before_ = Snapshot();
    ASSERT_EQ(before_.problem, "");
  }
  // Puts the baseline files back and commits them through the double, so that a crash reverts to
  // them and not to what an earlier run left uncommitted.
  void Restore() {
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(memory_.WriteFile(kFiles[i], baseline_[i]), platform::dos::kOk);
      auto f = faulty_.Open(kFiles[i], platform::OpenMode::kReadWrite);
      ASSERT_TRUE(f.ok());
      ASSERT_EQ(f.value->Sync(), platform::dos::kOk);
    }
  }
  // The database as the file layer sees it after an open, which replays a journal left behind.
  DatabaseState Snapshot() {
    OpenFlags f;
    f.saveModus = true;
    FileLayerBlock* fb = OpenFileBlock(engine_, kName, f).fb;
    if (fb == nullptr) {
      DatabaseState s;
      s.problem = "open failed with " + std::to_string(engine_.ErrorState().errorNumber);
      return s;
    }
    DatabaseState s = Describe(fb);
    if (CloseFileBlock(engine_, fb) != 0) s.problem = "close failed";
    return s;
  }

  platform::MemoryFileSystem memory_;
  platform::FaultyFileSystem faulty_{memory_};
  StillClock clock_;
  TopRandom random_;
  std::string baseline_[3];
  DatabaseState before_;
};

struct Change {
  const char* what;
  std::function<int(Fileblock&)> run;
};

const std::vector<Change>& Changes() {
  static const std::vector<Change> changes = {
      {"add: a freed slot and four keys, splitting a leaf", [](Fileblock& fb) { return Add(fb, 99); }},
      {"delete", [](Fileblock& fb) {
         if (const int v = fb.ReadRecord(5); v != 0) return v;
         return fb.DeleteRecord(2);
       }},
      {"edit: the old record deleted, the new one added", [](Fileblock& fb) {
         if (const int v = fb.ReadRecord(7); v != 0) return v;
         if (const int v = fb.BeginChanges(); v != 0) return v;
         int v = fb.DeleteRecord(0);
         if (v == 0) v = Add(fb, 77);
         const int ended = fb.EndChanges();
         return v != 0 ? v : ended;
       }},
  };
  return changes;
}

// The fault the groups mend: the journal was cut after the data record and after each key, so a
// crash between them left a record with some of its keys; an edit could leave neither record or
// both. Every write point of every change, single user and with Net.
TEST_F(ChangeGroupTest, ACrashAtAnyWriteLeavesTheOldOrTheNewDatabase) {
  for (const bool net : {false, true}) {
    for (const Change& c : Changes()) {
      SCOPED_TRACE(std::string(net ? "Net: " : "single user: ") + c.what);
      MakeBaseline(64, net);
      {
        auto fb = Open(net);
        ASSERT_EQ(c.run(*fb), 0);
      }
      const DatabaseState after = Snapshot();
      ASSERT_EQ(after.problem, "");
      ASSERT_FALSE(after == before_);
      int olds = 0, news = 0;
      for (std::uint64_t n = 1;; ++n) {
        ASSERT_LT(n, 100u);
        Restore();
        {
          auto fb = Open(net);
          faulty_.CrashAtWrite(n);
          (void)c.run(*fb);  // what a crashed process reports is never seen
        }  // the process ends (or is gone: its last writes go nowhere)
        const bool crashed = faulty_.Crashed();
        faulty_.Disarm();
        if (!crashed) break;
        faulty_.Restart();
        SCOPED_TRACE("crash at write " + std::to_string(n));
        const DatabaseState found = Snapshot();
        EXPECT_EQ(found.problem, "");
        EXPECT_TRUE(found == before_ || found == after);
        (found == before_ ? olds : news) += 1;
      }
      EXPECT_GT(olds, 0);
    }
  }
}

TEST_F(ChangeGroupTest, AChangeCostsAtMostFourCommits) {
  MakeBaseline(20, false);
  for (const Change& c : Changes()) {
    SCOPED_TRACE(c.what);
    Restore();
    auto fb = Open(false);
    const auto syncs = faulty_.Syncs();
    ASSERT_EQ(c.run(*fb), 0);
    EXPECT_LE(faulty_.Syncs() - syncs, 4u);
    EXPECT_EQ(memory_.ReadFile("G.DIA").value_or("").size(), 1u);  // the journal is cut
  }
}

// Groups nest: the inner end commits nothing, the file holds none of the group's writes and the
// journal stays until the outermost end.
TEST_F(ChangeGroupTest, OnlyTheOutermostEndOfNestedGroupsCommits) {
  MakeBaseline(6, false);
  auto fb = Open(false);
  const std::string data = memory_.ReadFile("G.DAT").value_or("");
  ASSERT_EQ(fb->BeginChanges(), 0);
  ASSERT_EQ(fb->BeginChanges(), 0);
  ASSERT_EQ(fb->ReadRecord(2), 0);
  ASSERT_EQ(fb->DeleteRecord(0), 0);
  ASSERT_EQ(fb->EndChanges(), 0);
  ASSERT_EQ(Add(*fb, 50), 0);
  EXPECT_GT(memory_.ReadFile("G.DIA").value_or("").size(), 1u);
  EXPECT_EQ(memory_.ReadFile("G.DAT").value_or(""), data);
  ASSERT_EQ(fb->EndChanges(), 0);
  EXPECT_EQ(memory_.ReadFile("G.DIA").value_or("").size(), 1u);
  EXPECT_NE(memory_.ReadFile("G.DAT").value_or(""), data);
  EXPECT_EQ(fb->EndChanges(), 0);  // no group open: nothing to end
  fb.reset();
  const DatabaseState s = Snapshot();
  EXPECT_EQ(s.problem, "");
  EXPECT_EQ(s.records.count(2), 0u);
  EXPECT_EQ(s.records.size(), before_.records.size());
}

// A severe error (class above 2) ends the program, and its exit closes the files, which commits
// what a group holds. An edit cut short so must be undone first: the delete without its add (or
// the add without its delete) must not stand. The end of the program is the close that follows
// the stop.
TEST_F(ChangeGroupTest, AGroupCutShortByASevereErrorIsUndoneBeforeTheProgramEnds) {
  struct Case {
    const char* what;
    std::function<int(Fileblock&)> run;
  } cases[] = {
      {"the delete, then an add whose key 2 is too long",
       [](Fileblock& fb) {
         if (const int v = fb.ReadRecord(2); v != 0) return v;
         if (const int v = fb.DeleteRecord(0); v != 0) return v;
         if (const int v = fb.ClearRecord(); v != 0) return v;
         FillRecord(fb.Record(), "N", "zu lang", "KL");
         return fb.AddRecord();
       }},
      {"the add, then the old record's read for its delete refused (record number 0)",
       [](Fileblock& fb) {
         if (const int v = Add(fb, 70); v != 0) return v;
         return fb.ReadRecord(0);
       }},
  };
  for (const bool net : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(net ? "Net: " : "single user: ") + c.what);
      MakeBaseline(6, net);
      int stops = 0;
      engine_.SetStopHandler([&] { ++stops; });
      {
        FileblockSetup setup;
        setup.displayName = kName;
        setup.dataName = kName;
        setup.saveModus = true;
        setup.net = net;
        setup.recordLength = kRecLen;
        setup.numberOfKeys = 4;
        setup.buildKey = [](int key, std::span<const std::uint8_t> r) {
          std::string text = PlannerKey(key, r);
          if (key == 2 && Field(r, 20, 25) == "zu lang") text += "0123456789";
          return text;
        };
        Fileblock fb(engine_, setup);
        for (int k = 1; k <= 4; ++k)
          ASSERT_EQ(fb.DefineKey(k, kPlannerKeys[k - 1].length, kPlannerKeys[k - 1].duplicates != 0), 0);
        ASSERT_EQ(fb.SetAutoNumber(1, 4), 0);
        ASSERT_EQ(fb.BeginChanges(), 0);
        EXPECT_GT(c.run(fb), 2);
        EXPECT_EQ(stops, 1);
      }  // the program's end closes the files, the group still open
      engine_.SetStopHandler([] {});
      const DatabaseState found = Snapshot();
      EXPECT_EQ(found.problem, "");
      EXPECT_TRUE(found == before_);
      EXPECT_EQ(found.records.size(), before_.records.size());
    }
  }
}

// The held writes against a byte model: reads see them over the file's own bytes, a truncation
// cuts both, and Flush leaves the file as the model.
TEST(DeferredFileTest, ReadsWritesAndTruncationsMatchAModel) {
  std::mt19937 rng(20261224);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    platform::MemoryFileSystem fs;
    std::string model(rng() % 300, 'x');
    for (char& c : model) c = static_cast<char>('a' + rng() % 26);
    ASSERT_EQ(fs.WriteFile("f", model), platform::dos::kOk);
    auto opened = fs.Open("f", platform::OpenMode::kReadWrite);
    ASSERT_TRUE(opened.ok());
    DeferredFile held(std::move(opened.value), model.size());
    const std::string original = model;
    for (int step = 0; step < 30; ++step) {
      const std::uint64_t at = rng() % 400;
      const std::size_t n = 1 + rng() % 60;
      switch (rng() % 4) {
        case 0:
        case 1: {
          std::string bytes(n, static_cast<char>('A' + step % 26));
          ASSERT_TRUE(held.WriteAt(at, bytes.data(), n).ok());
          if (model.size() < at + n) model.resize(at + n, '\0');
          model.replace(at, n, bytes);
          break;
        }
        case 2:
          ASSERT_EQ(held.Truncate(at), platform::dos::kOk);
          model.resize(at, '\0');
          break;
        default: {
          std::string got(n, '?');
          const auto r = held.ReadAt(at, got.data(), n);
          ASSERT_TRUE(r.ok());
          got.resize(r.value);
          EXPECT_EQ(got, at < model.size() ? model.substr(at, n) : std::string());
        }
      }
      ASSERT_EQ(held.Size().value, model.size());
    }
    EXPECT_EQ(fs.ReadFile("f").value_or(""), original);  // nothing reached the file
    ASSERT_EQ(held.Flush(), platform::dos::kOk);
    EXPECT_FALSE(held.HoldsWrites());
    held.Release().reset();
    EXPECT_EQ(fs.ReadFile("f").value_or(""), model);
  }
}

}  // namespace
}  // namespace termello::isam::testing
