// The export's output in pieces: to a stream or over a file, the bytes arrive as they were put,
// whatever the number of pieces; a file is the old one until Finish, and a failure or an output
// let go half way leaves the old file and nothing beside it.
#include "analyses/ics_output.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/faulty_file_system.hpp"
#include "support/memory_file_system.hpp"

namespace termello::analyses {
namespace {

constexpr const char* kOld = "BEGIN:VCALENDAR\r\nX-WR-CALNAME:alt\r\nEND:VCALENDAR\r\n";

class IcsOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(memory_.MakeDirectory("/plan"), platform::dos::kOk);
    ASSERT_EQ(memory_.ChangeDirectory("/plan"), platform::dos::kOk);
    ASSERT_EQ(memory_.WriteFile("/plan/plan.ics", kOld), platform::dos::kOk);
  }
  std::vector<std::string> Folder() {
    std::vector<std::string> names;
    for (const platform::DirEntry& e : memory_.List("/plan").value) names.push_back(e.name);
    return names;
  }
  // Puts `lines` numbered lines one at a time, as the export puts its events.
  static bool PutLines(IcsOutput& out, int lines) {
    for (int i = 0; i < lines; ++i) {
      out.Buffer() += "DESCRIPTION:Zeile " + std::to_string(i) + "\r\n";
      if (!out.Put()) return false;
    }
    return true;
  }
  static std::string Lines(int lines) {
    std::string s;
    for (int i = 0; i < lines; ++i) s += "DESCRIPTION:Zeile " + std::to_string(i) + "\r\n";
    return s;
  }

  platform::MemoryFileSystem memory_;
  platform::FaultyFileSystem faulty_{memory_};
};

TEST_F(IcsOutputTest, TheBytesArriveAsTheyWerePutInAnyNumberOfPieces) {
  // Nothing, less than a piece, and several pieces with a rest.
  for (const int lines : {0, 10, 3 * static_cast<int>(kIcsPieceBytes) / 20 + 7}) {
    SCOPED_TRACE(lines);
    std::ostringstream stream;
    IcsOutput toStream(stream);
    ASSERT_TRUE(PutLines(toStream, lines));
    ASSERT_TRUE(toStream.Finish());
    EXPECT_EQ(stream.str(), Lines(lines));

    ASSERT_EQ(memory_.WriteFile("/plan/plan.ics", kOld), platform::dos::kOk);
    IcsOutput toFile(faulty_, "plan.ics");
    ASSERT_TRUE(PutLines(toFile, lines));
    EXPECT_EQ(memory_.ReadFile("plan.ics"), kOld);  // the old calendar until the end
    ASSERT_TRUE(toFile.Finish());
    EXPECT_EQ(memory_.ReadFile("plan.ics"), Lines(lines));
    EXPECT_EQ(Folder(), std::vector<std::string>{"plan.ics"});
  }
}

TEST_F(IcsOutputTest, AFailureOrAnOutputLetGoLeavesTheOldFileAndNothingBesideIt) {
  const int pieces = 3 * static_cast<int>(kIcsPieceBytes) / 20;
  struct Case {
    const char* what;
    std::function<void(platform::FaultyFileSystem&)> arm;
    bool finish;
  };
  const Case cases[] = {
      {"the first piece fails", [](auto& f) { f.FailWrite(1, platform::dos::kWriteFault); }, true},
      {"the disk fills in the second piece", [](auto& f) { f.CutWrite(2, 10); }, true},
      {"the sync fails", [](auto& f) { f.FailSync(1, platform::dos::kWriteFault); }, true},
      {"let go without Finish", [](auto&) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arm(faulty_);
    {
      IcsOutput out(faulty_, "plan.ics");
      const bool put = PutLines(out, pieces);
      if (c.finish) {
        EXPECT_FALSE(put && out.Finish());
        EXPECT_FALSE(out.Put());  // the failure stays
        EXPECT_FALSE(out.Finish());
      }
    }
    faulty_.Disarm();
    EXPECT_EQ(memory_.ReadFile("plan.ics"), kOld);
    EXPECT_EQ(Folder(), std::vector<std::string>{"plan.ics"});
  }
  // A folder that is not there: nothing can be made.
  IcsOutput missing(faulty_, "fehlt/plan.ics");
  EXPECT_FALSE(PutLines(missing, 1) && missing.Finish());

  // A stream that takes nothing (a full disk, a closed pipe).
  std::ostream broken(nullptr);
  IcsOutput toBroken(broken);
  EXPECT_FALSE(PutLines(toBroken, pieces) && toBroken.Finish());
}

}  // namespace
}  // namespace termello::analyses
