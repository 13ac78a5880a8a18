// A test over the planner's appointment file on the real engine, in the test's own folder: the
// engine started (its stop and dump kept quiet) and the fileblock with the planner's four keys.
// A table's case may start over on files of its own with TearDown and SetUp.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "isam/fileblock.hpp"
#include "isam/object_errors.hpp"
#include "isam/test_engine.hpp"
#include "platform/heap_budget.hpp"
#include "platform/test_directory.hpp"
#include "records/termin_file.hpp"
#include "records/test_workspace.hpp"

namespace termello::testing {

class AppointmentFileTest : public ::testing::Test {
 protected:
  // Declared first, so that it ends after every fileblock of the test.
  isam::TestEngine engine_;

 protected:
  void SetUp() override {
    engine_.SetStopHandler([] {});
    engine_.SetDumpSink([](std::string_view) {});
    ASSERT_EQ(isam::EngineInit(engine_, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13), 0);
    fb_ = std::make_unique<isam::Fileblock>(engine_, records::TerminFileSetup("PLAN", "plan" + std::to_string(round_++), records::TestWorkspace().names));
    ASSERT_EQ(records::DefineTerminKeys(*fb_), 0);
    (void)fb_->SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 1);  // never asked here
  }
  void TearDown() override {
    fb_.reset();
    (void)isam::EngineExit(engine_);  // tear-down
    engine_.SetStopHandler({});
    engine_.SetDumpSink({});
  }

  TestDirectory dir_{"appointments"};
  int round_ = 0;  // each start its own files
  std::unique_ptr<isam::Fileblock> fb_;
};

}  // namespace termello::testing
