// The database "klasse" of the shell tests, made and counted through the engine as the planner
// makes and opens it: `records` exams on the days 1 to 9 of March 2027 in twelve subjects.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "isam/fileblock.hpp"
#include "isam/test_engine.hpp"
#include "platform/heap_budget.hpp"
#include "records/termin_file.hpp"
#include "records/termin_satz.hpp"
#include "test_session.hpp"

namespace termello::shell::testing {

// The fileblock of "klasse" on `engine`; every question of the engine is answered `answer`.
inline std::unique_ptr<isam::Fileblock> KlasseFileblock(isam::Engine& engine, bool answer) {
  auto fb = std::make_unique<isam::Fileblock>(engine, records::TerminFileSetup("klasse", "klasse", TestSession().records.names));
  EXPECT_EQ(records::DefineTerminKeys(*fb), 0);
  EXPECT_EQ(fb->SetRetryQuestion([answer](std::string_view, std::uint8_t) { return answer; }, 32), 0);
  return fb;
}

// Made by an engine of its own, as another program would make it.
inline void MakeKlasse(int records, std::uint8_t netMode = 0) {
  isam::TestEngine engine;
  ASSERT_EQ(isam::EngineInit(engine, netMode, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13), 0);
  {
    auto fb = KlasseFileblock(engine, true);
    for (int i = 0; i < records; ++i) {
      records::TerminSatz t = records::NewTerminSatz("0" + std::to_string(1 + i % 9) + ".03.2027", false);
      t.SetFach(static_cast<std::uint8_t>(1 + i % 12));
      records::ToStored(t, fb->Record());
      ASSERT_EQ(fb->AddRecord(), 0) << i;
    }
  }
  ASSERT_EQ(isam::EngineExit(engine), 0);
}

// The records the engine finds in "klasse", opened without a question answered Ja.
inline int KlasseRecordsNow() {
  isam::TestEngine engine;
  EXPECT_EQ(isam::EngineInit(engine, 0, static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13), 0);
  int n = -1;
  {
    auto fb = KlasseFileblock(engine, false);
    n = fb->UsedRecs();
  }
  EXPECT_EQ(isam::EngineExit(engine), 0);
  return n;
}

}  // namespace termello::shell::testing
