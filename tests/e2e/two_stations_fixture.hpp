// Two planners on one database in the network mode (/N), each in its own terminal: the working
// directory they share, the engine's view of the database for the test's own checks, and the
// steps that bring a planner into the record browser of "klasse".
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "isam/fileblock.hpp"
#include "isam/test_engine.hpp"
#include "planner_steps.hpp"
#include "records/termin_file.hpp"
#include "tmux_session.hpp"
#include "records/test_workspace.hpp"

namespace termello::e2e {

// The database "klasse" in `dir` as the planner opens it; `engine` must be started.
inline std::unique_ptr<isam::Fileblock> Planner(isam::Engine& engine, const std::filesystem::path& dir) {
  auto fb = std::make_unique<isam::Fileblock>(engine, records::TerminFileSetup("klasse", (dir / "klasse").string(), records::TestWorkspace().names));
  EXPECT_EQ(records::DefineTerminKeys(*fb), 0);
  EXPECT_EQ(fb->SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 32), 0);
  return fb;
}

class TwoStationsTest : public ::testing::Test {
 protected:
  // Declared first, so that it ends after every fileblock of the test.
  isam::TestEngine engine_;

  void SetUp() override {
    if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(dir_.ok()) << "working directory not prepared";
  }
  std::filesystem::path Dir() const { return std::filesystem::canonical(dir_.path()); }
  // Vorhandene, klasse (after [..]), no SaveModus: the record browser is up.
  static void OpenKlasse(TmuxSession& s) {
    ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
    s.Keys({"D", "Down", "Enter"});
    Answer(s, "Start.dat", {"Down", "Enter"});
    Answer(s, "Datenbank im SaveModus bearbeiten ?", {"n"});
    ASSERT_TRUE(s.WaitFor("Sortiert nach Datum")) << s.Screen();
  }
  WorkDir dir_;
};

}  // namespace termello::e2e
