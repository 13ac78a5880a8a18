// Rebuild on both layers: free slots removed and records renumbered, rejected duplicates in the
// message file's four-line format, a leftover save file, save and data file both present, the
// progress calls of every phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "isam/btree.hpp"
#include "isam/index_check.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/rebuild.hpp"
#include "isam_data_fixture.hpp"

namespace termello::isam::testing {
namespace {

class RebuildTest : public EngineTest {
 protected:
  // A planner database of `names` (key 2 unique on the name + number) with the given slots freed.
  void MakeDatabase(const std::vector<std::string>& names, const std::vector<std::int32_t>& freed) {
    ASSERT_EQ(MakeFileBlock(engine_, "R", kRecLen, 4, kPlannerKeys), 0);
    FileLayerBlock* fb = OpenFileBlock(engine_, "R", {}).fb;
    ASSERT_NE(fb, nullptr);
    std::int32_t number = 0;
    for (const auto& n : names) {
      std::uint8_t r[kRecLen];
      FillRecord(r, n, "Thema " + n, "K");
      PutLe32(r + 4, ++number);
      std::int32_t slot = 0;
      ASSERT_EQ(AddRec(engine_, fb, r, slot), 0);
    }
    for (std::int32_t s : freed) ASSERT_EQ(DeleteRec(engine_, fb, s), 0);
    ASSERT_EQ(CloseFileBlock(engine_, fb), 0);
  }
  RebuildRequest Request(BuildKeyFn build = PlannerKey) { return PlannerRebuild("R", std::move(build)); }
};

TEST_F(RebuildTest, FreeSlotsAreRemovedAndRecordsKeepTheirOrder) {
  MakeDatabase({"A", "B", "C", "D", "E"}, {2, 4});
  ASSERT_EQ(RebuildFileBlock(engine_, Request()), 0);
  EXPECT_FALSE(platform::Files().Exists("R.SAV"));
  EXPECT_FALSE(platform::Files().Exists("R.MSG"));
  EXPECT_EQ(Bytes("R.DAT").size(), 4u * kRecLen);
  FileLayerBlock* fb = OpenFileBlock(engine_, "R", {}).fb;
  ASSERT_NE(fb, nullptr);
  std::int32_t used = 0, free = 0;
  EXPECT_EQ(UsedRecs(engine_, fb, used), 0);
  EXPECT_EQ(FreeRecs(engine_, fb, free), 0);
  EXPECT_EQ(used, 3);
  EXPECT_EQ(free, 0);
  const char* expected[] = {"A", "C", "E"};
  for (std::int32_t i = 1; i <= 3; ++i) {
    std::uint8_t r[kRecLen];
    ASSERT_EQ(GetRec(engine_, fb, i, r), 0);
    EXPECT_EQ(Field(r, 8, 10), expected[i - 1]);
  }
  for (int k = 1; k <= 4; ++k) {
    const IndexCheckResult c = CheckIndex(*fb, k);
    EXPECT_TRUE(c.ok) << c.problem;
    EXPECT_EQ(c.entries, 3);
  }
  EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
}

TEST_F(RebuildTest, DuplicatesOfAUniqueKeyGoToTheMessageFile) {
  MakeDatabase({"A", "B", "C"}, {});
  // Key 3 built from the topic alone makes "Thema B" collide with a second "Thema B".
  auto build = [](int key, std::span<const std::uint8_t> r) {
    if (key == 3) return std::string("SAME");
    return PlannerKey(key, r);
  };
  std::vector<std::string> progress;
  RebuildRequest req = Request(build);
  ASSERT_EQ(RebuildFileBlock(engine_, req), 0);
  const auto msg = Bytes("R.MSG");
  // Records 2 and 3 collide with record 1 on key 3: two blocks of four lines.
  std::uint8_t rec2[kRecLen];
  FillRecord(rec2, "B", "Thema B", "K");
  PutLe32(rec2 + 4, 2);
  std::string block = "Key SAME\r\nwith Number 3 duplicate!\r\nDump follows\r\n";
  std::string expected = block + std::string(reinterpret_cast<char*>(rec2), kRecLen) + "\r\n";
  ASSERT_GE(msg.size(), expected.size());
  EXPECT_EQ(std::string(msg.begin(), msg.begin() + static_cast<long>(expected.size())), expected);
  EXPECT_EQ(msg.size(), 2 * expected.size());
  FileLayerBlock* fb = OpenFileBlock(engine_, "R", {}).fb;
  ASSERT_NE(fb, nullptr);
  std::int32_t used = 0;
  EXPECT_EQ(UsedRecs(engine_, fb, used), 0);
  EXPECT_EQ(used, 1);
  for (int k = 1; k <= 4; ++k) {
    std::int32_t n = 0;
    EXPECT_EQ(UsedKeys(*fb, k, n), 0);
    EXPECT_EQ(n, 1) << "key " << k;  // keys 1 and 2 of the rejected records are gone too
    EXPECT_TRUE(CheckIndex(*fb, k).ok);
  }
  EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
}

// The planner's date key ends in the record number written in four places: a number of 10000 or
// more (a damaged record) gives a text one character too long for the key. Such a record used to
// stop every rebuild with 10125, and every opening then offered the rebuild again.
TEST_F(RebuildTest, ARecordNumberedBeyondItsKeyGoesToTheMessageFileAndTheRebuildFinishes) {
  MakeDatabase({"A", "B", "C"}, {});
  std::uint8_t number[4];
  PutLe32(number, 10125);
  Poke("R.DAT", 2 * kRecLen + 4, number);
  const std::vector<std::uint8_t> data = Bytes("R.DAT");
  auto build = [](int key, std::span<const std::uint8_t> r) {
    if (key != 2) return PlannerKey(key, r);
    char number[16];
    std::snprintf(number, sizeof number, "%4d", static_cast<int>(GetLe32(r.data() + 4)));
    return "2027.03.01/" + std::string(number);
  };
  ASSERT_EQ(RebuildFileBlock(engine_, Request(build)), 0);
  EXPECT_FALSE(platform::Files().Exists("R.SAV"));
  const auto msg = Bytes("R.MSG");
  const std::string head = "Key 2027.03.01/10125\r\nwith Number 2 too long!\r\nDump follows\r\n";
  const std::string expected =
      head + std::string(reinterpret_cast<const char*>(data.data()) + 2 * kRecLen, kRecLen) + "\r\n";
  EXPECT_EQ(std::string(msg.begin(), msg.end()), expected);
  FileLayerBlock* fb = OpenFileBlock(engine_, "R", {}).fb;
  ASSERT_NE(fb, nullptr);
  std::int32_t used = 0;
  EXPECT_EQ(UsedRecs(engine_, fb, used), 0);
  EXPECT_EQ(used, 2);
  for (int k = 1; k <= 4; ++k) {
    const IndexCheckResult c = CheckIndex(*fb, k);
    EXPECT_TRUE(c.ok) << "key " << k << ": " << c.problem;
    EXPECT_EQ(c.entries, 2) << "key " << k;  // key 1 of the rejected record is gone too
  }
  EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
  // Nothing is left that would stop the next rebuild.
  EXPECT_EQ(RebuildFileBlock(engine_, Request(build)), 0);
}

TEST_F(RebuildTest, OldMessageFileStaysWithoutRejections) {
  MakeDatabase({"A"}, {});
  { auto f = platform::Files().Create("R.MSG"); ASSERT_TRUE(f.ok()); ASSERT_TRUE(f.value->WriteAt(0, "old", 3).ok()); }
  ASSERT_EQ(RebuildFileBlock(engine_, Request()), 0);
  EXPECT_EQ(Bytes("R.MSG").size(), 3u);
}

TEST_F(RebuildTest, LeftoverSaveFileIsUsedWhenTheDataFileIsMissing) {
  MakeDatabase({"A", "B"}, {1});
  ASSERT_EQ(platform::Files().Rename("R.DAT", "R.SAV"), 0);
  ASSERT_EQ(RebuildFileBlock(engine_, Request()), 0);
  FileLayerBlock* fb = OpenFileBlock(engine_, "R", {}).fb;
  ASSERT_NE(fb, nullptr);
  std::uint8_t r[kRecLen];
  ASSERT_EQ(GetRec(engine_, fb, 1, r), 0);
  EXPECT_EQ(Field(r, 8, 10), "B");
  EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
}

TEST_F(RebuildTest, SaveAndDataFileBothPresentChangeNothing) {
  MakeDatabase({"A"}, {});
  { auto f = platform::Files().Create("R.SAV"); ASSERT_TRUE(f.ok()); }
  const auto data = Bytes("R.DAT");
  const auto index = Bytes("R.IX");
  EXPECT_EQ(RebuildFileBlock(engine_, Request()), err::kRebuildSaveAndDataExist);
  EXPECT_EQ(Bytes("R.DAT"), data);
  EXPECT_EQ(Bytes("R.IX"), index);
}

// The files of a database in a folder with a blank, deeper than 64 characters, come back from
// the rebuild in that folder under the spelling they had ("Bücher 7b.Dat", "Bücher 7b.ix"), and
// nothing is made anywhere else. The program spells the name in CP437, the disk in UTF-8: the
// data file made anew once came back as "B├╝cher 7b.Dat".
TEST_F(RebuildTest, FilesInADeepFolderWithABlankKeepTheirNameAndSpelling) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::current_path() / "Schule und Freizeit" / std::string(80, 'k') / "Klasse 7b";
  fs::create_directories(folder);
  const std::string base = folder.string() + "/B\x81" "cher 7b";
  ASSERT_EQ(MakeFileBlock(engine_, base + ".Dat;" + base + ".ix", kRecLen, 4, kPlannerKeys), 0);
  ASSERT_TRUE(fs::exists(folder / "B\xC3\xBC" "cher 7b.Dat"));
  ASSERT_EQ(RebuildFileBlock(engine_, PlannerRebuild(base, PlannerKey)), 0);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"B\xC3\xBC" "cher 7b.Dat", "B\xC3\xBC" "cher 7b.ix"}));
  FileLayerBlock* fb = OpenFileBlock(engine_, base, {}).fb;
  ASSERT_NE(fb, nullptr);
  EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
}

TEST_F(RebuildTest, RequestErrors) {
  RebuildRequest r = Request();
  r.recordLength = 65536;
  EXPECT_EQ(RebuildFileBlock(engine_, r), err::kRebuildRecordTooLong);
  EXPECT_EQ(RebuildFileBlock(engine_, Request()), err::kRebuildDataMissing);
}

TEST_F(RebuildTest, StopByTheProgressCallbackKeepsTheSaveFileAndDropsTheIndex) {
  // Stopped while copying (the 2nd call) and while building key 1 (the 5th: 3 slots copied).
  for (const int stopAt : {2, 5}) {
    SCOPED_TRACE(stopAt);
    for (const char* f : {"R.DAT", "R.IX", "R.SAV"}) (void)platform::Files().Remove(f);
    MakeDatabase({"A", "B", "C"}, {});
    RebuildRequest r = Request();
    int calls = 0;
    r.progress = [&](std::uint16_t, std::int32_t, std::int32_t, std::span<const std::uint8_t>) {
      return ++calls < stopAt;
    };
    EXPECT_EQ(RebuildFileBlock(engine_, r), err::kRebuildStopped);
    EXPECT_TRUE(platform::Files().Exists("R.SAV"));
    EXPECT_FALSE(platform::Files().Exists("R.IX"));
    {
      const OpenedFileBlock got = OpenFileBlock(engine_, "R", {});
      EXPECT_EQ(got.fb, nullptr);
      EXPECT_EQ(got.error, err::kIndexUnusable);
      EXPECT_EQ(engine_.ErrorState().errorNumber, err::kIndexUnusable);
    }
    // The records copied so far are no reason to refuse: the next rebuild starts again from
    // the save file and brings back every record.
    EXPECT_EQ(RebuildFileBlock(engine_, Request()), 0);
    EXPECT_FALSE(platform::Files().Exists("R.SAV"));
    FileLayerBlock* fb = OpenFileBlock(engine_, "R", {}).fb;
    ASSERT_NE(fb, nullptr);
    std::int32_t used = 0;
    EXPECT_EQ(UsedRecs(engine_, fb, used), 0);
    EXPECT_EQ(used, 3);
    EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
  }
}

TEST_F(RebuildTest, ObjectRebuildCallsProgressInEveryPhase) {
  MakeDatabase({"A", "B", "C"}, {2});
  FileblockSetup s;
  s.displayName = "r";
  s.dataName = "R";
  s.recordLength = kRecLen;
  s.numberOfKeys = 4;
  s.buildKey = PlannerKey;
  Fileblock fb(engine_, s);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(fb.DefineKey(k, kPlannerKeys[k - 1].length, kPlannerKeys[k - 1].duplicates != 0), 0);
  struct Call {
    int phase, key;
    std::int32_t oldRef, newRef;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
  (void)fb.SetProgressCallback([&](std::string_view, std::uint8_t phase, std::uint16_t key, std::int32_t o,
                             std::int32_t n, const std::uint8_t*, std::uint16_t) {
    calls.push_back({phase, key, o, n});
  });
  ASSERT_EQ(fb.Rebuild(), 0);
  std::vector<Call> expected = {{0, 0, 0, 0}, {1, 0, 1, 1}, {1, 0, 2, 1}, {1, 0, 3, 2}};
  for (int k = 1; k <= 4; ++k) {
    expected.push_back({1, k, 1, 1});
    expected.push_back({1, k, 2, 2});
  }
  expected.push_back({2, 0, 0, 0});
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(fb.UsedRecs(), 2);
}

TEST_F(RebuildTest, ReadOnlyFileblockIsNotRebuilt) {
  MakeDatabase({"A"}, {});
  FileblockSetup s;
  s.dataName = "R";
  s.recordLength = kRecLen;
  s.numberOfKeys = 4;
  s.readOnly = true;
  Fileblock fb(engine_, s);
  EXPECT_EQ(fb.Rebuild(), 5);
  EXPECT_EQ(engine_.ErrorList().Highest()->number, oerr::kRebuildReadOnly);
}

}  // namespace
}  // namespace termello::isam::testing
