// Stations on a network in SaveModus while one of them dies: two stations add, delete and walk
// records for a while, and beside them one station after another is killed with SIGKILL in the
// middle of its work (at its nth change to the files). The two keep working (their walks find
// every key's record, their own changes go through), and afterwards the database is sound and
// holds exactly the records that were added and not deleted: none lost, none twice. Only the
// change a killed station was making may be there or not.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "crash_check.hpp"
#include "crash_child.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/test_engine.hpp"
#include "isam_data_fixture.hpp"
#include "platform/test_directory.hpp"

namespace termello::isam::crash {
namespace {

// What the stations' logs say: the records that must be there, and the changes killed stations
// may have left half-way (numbers that may be there or not).
struct Logged {
  std::set<std::int32_t> present;
  std::set<std::int32_t> undecided;
  int changes = 0;
};

void ReadLog(const std::filesystem::path& file, Logged& l) {
  std::ifstream in(file);
  char kind;
  std::int32_t number;
  while (in >> kind >> number) {
    ++l.changes;
    if (kind == 'A') EXPECT_TRUE(l.present.insert(number).second) << "added twice: " << number;
    else EXPECT_EQ(l.present.erase(number), 1u) << "deleted but not there: " << number;
  }
}

// The last change a killed station announced, if its log does not show it done.
void ReadIntent(const std::filesystem::path& intent, const std::filesystem::path& log, Logged& l) {
  std::ifstream in(intent);
  std::string last, line;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  if (last.size() < 3) return;
  std::string done;
  std::ifstream out(log);
  while (std::getline(out, line))
    if (!line.empty()) done = line;
  last[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(last[0])));  // "a 7" is done as "A 7"
  if (last != done) l.undecided.insert(std::stoi(last.substr(2)));
}

class StationKilledTest : public ::testing::Test {
 protected:
  // Declared first, so that it ends after every fileblock of the test.
  TestEngine engine_;

  void SetUp() override {
    if (StationProgram().empty()) GTEST_SKIP() << "station program not found";
    work_.emplace("crashnet");
    dir_ = work_->path();
    ASSERT_EQ(StartFileLayer(engine_, netmode::kNovell, static_cast<std::int32_t>(platform::Heap().Free()) - 500000), 0);
    ASSERT_EQ(MakeFileBlock(engine_, kName, kRecordLength, 4, kKeys), 0);
  }
  void TearDown() override {
    StopFileLayer(engine_);
    work_.reset();
  }
  std::optional<termello::testing::TestDirectory> work_;
  std::filesystem::path dir_;
};

TEST_F(StationKilledTest, TwoStationsKeepWorkingAndNoRecordIsLostOrDoubled) {
  constexpr int kWorkers = 2;
  const long kills[] = {25, 70, 160};
  const std::string dir = dir_.string();
  {
    std::vector<std::unique_ptr<Station>> workers;
    for (int i = 1; i <= kWorkers; ++i)
      workers.push_back(std::make_unique<Station>(
          std::vector<std::string>{"stress", dir, std::to_string(i), "2500", std::to_string(500 + i), "1"}));
    int victim = kWorkers;
    for (long n : kills) {
      ++victim;
      Station s({"stress", dir, std::to_string(victim), "15000", std::to_string(700 + victim), "1", std::to_string(n)});
      const int st = s.Wait();
      EXPECT_TRUE(Station::Killed(st)) << "station " << victim << " ended with " << st << " before its change " << n;
    }
    for (auto& w : workers) {
      const int st = w->Wait();
      EXPECT_TRUE(Station::Succeeded(st)) << "a working station failed: status " << st;
    }
  }
  Logged l;
  for (int id = 1; id <= kWorkers + static_cast<int>(std::size(kills)); ++id) {
    const auto log = dir_ / ("log-" + std::to_string(id));
    ReadLog(log, l);
    if (id > kWorkers) ReadIntent(dir_ / ("intent-" + std::to_string(id)), log, l);
  }
  EXPECT_GT(l.changes, 10);
  OpenFlags f;
  f.net = true;
  f.saveModus = true;
  FileLayerBlock* fb = OpenFileBlock(engine_, kName, f).fb;
  ASSERT_NE(fb, nullptr) << engine_.ErrorState().errorNumber;
  const DatabaseCheck c = CheckDatabase(*fb);
  EXPECT_EQ(c.problem, "");
  std::set<std::int32_t> there;
  for (const auto& [number, bytes] : c.records) there.insert(number);
  for (std::int32_t n : l.undecided) {
    there.erase(n);
    l.present.erase(n);
  }
  EXPECT_EQ(there, l.present);
  EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
}

}  // namespace
}  // namespace termello::isam::crash
