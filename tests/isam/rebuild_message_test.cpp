// The rebuild's message file under write faults: the rebuild reports 9500 + the I/O result, and a
// full disk is the I/O result 101 (disk write error), whether the write is cut short or refused.
#include <gtest/gtest.h>

#include <functional>

#include "isam/rebuild_message.hpp"
#include "isam/test_engine.hpp"
#include "support/faulty_file_system.hpp"
#include "support/memory_file_system.hpp"

namespace termello::isam::testing {
namespace {

class RebuildMessageTest : public ::testing::Test {
 protected:
  // The rebuild's engine, whose files the message goes to.
  TestEngine engine_;

  void SetUp() override {
    platform::SetFiles(&faulty_);
  }
  void TearDown() override {
    faulty_.Disarm();
    platform::SetFiles(nullptr);
  }
  platform::MemoryFileSystem memory_;
  platform::FaultyFileSystem faulty_{memory_};
};

TEST_F(RebuildMessageTest, WriteFaultsGiveTheIoResult) {
  struct Case {
    const char* name;
    std::function<void(platform::FaultyFileSystem&)> arm;
    platform::DosError expected;
  };
  const std::uint8_t record[24] = {0, 0, 0, 0, 'A'};
  for (const Case& c : std::vector<Case>{
           {"cut short", [](auto& f) { f.CutWrite(1, 10); }, kIoDiskWriteError},
           {"disk full", [](auto& f) { f.FailWrite(1, platform::dos::kDiskFull); }, kIoDiskWriteError},
           {"access denied", [](auto& f) { f.FailWrite(1, platform::dos::kAccessDenied); },
            platform::dos::kAccessDenied},
           {"no fault", [](auto&) {}, platform::dos::kOk},
       }) {
    RebuildMessageFile file(engine_.Files(), "R.MSG");
    c.arm(faulty_);
    EXPECT_EQ(file.Write("K", 2, record), c.expected) << c.name;
    faulty_.Disarm();
  }
}

}  // namespace
}  // namespace termello::isam::testing
