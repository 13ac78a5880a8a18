// A real appointment file in a test folder of its own, with the clock fixed at 25.12.2025 (so that
// preparation periods run across the year's end) and the subject names and colours a test sets.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "isam/fileblock.hpp"
#include "isam/object_errors.hpp"
#include "isam/test_engine.hpp"
#include "platform/clock.hpp"
#include "platform/heap_budget.hpp"
#include "support/manual_clock.hpp"
#include "platform/test_directory.hpp"
#include "records/names_tables.hpp"
#include "records/termin_file.hpp"
#include "records/termin_satz.hpp"
#include "records/test_workspace.hpp"

namespace termello::analyses::testing {

class DueFixture : public ::testing::Test {
 protected:
  // Declared first, so that it ends after every fileblock of the test.
  isam::TestEngine engine_;

 protected:
  void SetUp() override {
    platform::DateTime today;
    today.year = 2025, today.month = 12, today.day = 25, today.hour = 10;
    clock_.Set(today);
    platform::SetClock(&clock_);
    records::TestWorkspace().clock = &clock_;
    engine_.SetStopHandler([] {});
    engine_.SetDumpSink([](std::string_view) {});
    ASSERT_EQ(isam::EngineInit(engine_, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13), 0);
    fb_ = std::make_unique<isam::Fileblock>(engine_, records::TerminFileSetup("PLAN", "plan", records::TestWorkspace().names));
    ASSERT_EQ(records::DefineTerminKeys(*fb_), 0);
    ASSERT_EQ(fb_->SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 1), 0);
    records::TestWorkspace().names = records::BuiltInNames();
  }
  void TearDown() override {
    fb_.reset();
    (void)isam::EngineExit(engine_);  // tear-down
    engine_.SetStopHandler({});
    engine_.SetDumpSink({});
    records::TestWorkspace().clock = nullptr;
    platform::SetClock(nullptr);
    records::TestWorkspace().names = records::BuiltInNames();
  }
  static void Subject(std::uint8_t line, const char* name, std::uint8_t colour) {
    records::TestWorkspace().names.fach[line].assign(name);
    records::TestWorkspace().names.farben[line] = colour;
  }
  // Adds a record; its record number is the count of records added so far.
  void Add(const std::string& datum, std::uint8_t zeitraum, const std::string& themen, std::uint8_t fach = 1,
           std::uint8_t testTyp = 1, bool termin = false) {
    records::TerminSatz t = records::NewTerminSatz("", termin);
    t.SetDatum(datum);
    t.SetZeitraum(zeitraum);
    t.SetThemen(themen);
    t.SetFach(fach);
    t.SetTestTyp(testTyp);
    if (termin) t.SetHilfsmittel(records::kTerminMarker);
    ASSERT_EQ(fb_->ClearRecord(), 0);
    records::ToStored(t, fb_->Record());
    ASSERT_EQ(fb_->AddRecord(), 0);
  }
  void Delete(std::int32_t recordNumber) {
    ASSERT_EQ(fb_->ReadRecord(recordNumber), 0);
    ASSERT_EQ(fb_->DeleteRecord(0), 0);
  }

  termello::testing::TestDirectory dir_{"due"};
  platform::ManualClock clock_;
  std::unique_ptr<isam::Fileblock> fb_;
};

}  // namespace termello::analyses::testing
