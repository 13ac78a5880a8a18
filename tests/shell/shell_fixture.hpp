// Screen scenarios of the shell: the real shell code on a headless terminal with a fixed clock.
// The terminal keeps a snapshot of the screen each time it hands out a scripted event, so a test
// can look at what was on the screen when the user pressed a key (a submenu, a question) after
// the code under test has already returned.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "isam/test_engine.hpp"
#include "platform/clock.hpp"
#include "platform/cp437.hpp"
#include "support/headless_terminal.hpp"
#include "support/memory_file_system.hpp"
#include "shell/open_database.hpp"
#include "test_session.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/screen_fixture.hpp"

namespace termello::shell::testing {

// 22.12.2026 09:05:03; sleeping moves the time on.
class FixedClock : public platform::Clock {
 public:
  platform::DateTime Now() override {
    platform::DateTime t;
    t.year = 2026, t.month = 12, t.day = 22, t.weekday = 2;
    const std::uint64_t s = 9 * 3600 + 5 * 60 + 3 + ms_ / 1000;
    t.hour = static_cast<int>(s / 3600 % 24);
    t.minute = static_cast<int>(s / 60 % 60);
    t.second = static_cast<int>(s % 60);
    return t;
  }
  std::uint64_t MonotonicMs() override { return ms_; }
  void SleepMs(std::uint32_t ms) override { ms_ += ms; }

 private:
  std::uint64_t ms_ = 0;
};

// A screen as it was at one moment.
struct Snapshot {
  std::vector<platform::Cell> cells;
  int rows = 0;
  std::string Text(int x, int y, int n) const {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(At(x + i, y).ch);
    return platform::Cp437ToUtf8(s);
  }
  std::string Line(int y) const { return Text(1, y, 80); }
  platform::Cell At(int x, int y) const {
    if (x < 1 || x > 80 || y < 1 || y > rows) return {};
    return cells[(y - 1) * 80 + (x - 1)];
  }
  std::string Dump() const {
    std::string out;
    for (int y = 1; y <= rows; ++y) out += Line(y) + "\n";
    return out;
  }
};

class SnapshotTerminal : public platform::HeadlessTerminal {
 public:
  using HeadlessTerminal::HeadlessTerminal;
  std::optional<platform::InputEvent> Poll(int timeoutMs) override {
    auto ev = HeadlessTerminal::Poll(timeoutMs);
    if (ev) {
      const toolkit::Screen& s = toolkit::TheScreen();
      snapshots.push_back({s.Cells(), s.Rows()});
    }
    return ev;
  }
  // snapshots[i]: the screen when the i-th scripted event was read (0-based).
  std::vector<Snapshot> snapshots;
};

class ShellFixture : public ::testing::Test, public termello::testing::ScreenReader {
 protected:
  void SetUp() override {
    platform::SetClock(&clock_);
    session.records.clock = &clock_;
    platform::SetFiles(&files_);
    UseEngine(session, &engine_);
    EXPECT_EQ(files_.WriteFile("Termello.hlp", kHelpFile), 0);
    Install(25, true);
  }
  void TearDown() override {
    UseEngine(session, nullptr);
    toolkit::Uninstall();
    toolkit::SetColourDisplay(toolkit::kColourAutomatic);
    platform::SetFiles(nullptr);
    session.records.clock = nullptr;
    platform::SetClock(nullptr);
  }
  // A small help file with the topics the shell's questions name.
  static constexpr const char* kHelpFile =
      "TERMELLO-HILFE 1\n"
      "@@ 29 Programm beenden\n"
      "Thema neunundzwanzig.\n"
      "@@ 49 Farbe\n"
      "Thema neunundvierzig.\n"
      "@@ 99 Allgemeine Hilfe\n"
      "Thema neunundneunzig.\n";
  void Install(int terminalRows, bool colours) {
    terminal_ = std::make_unique<SnapshotTerminal>(terminalRows, 80, colours);
    toolkit::Install(*terminal_, 25);
    toolkit::SetColourDisplay(colours ? toolkit::kColourOn : toolkit::kColourMono);
  }
  SnapshotTerminal& Term() { return *terminal_; }
  const Snapshot& Shot(std::size_t i) {
    static const Snapshot empty;
    if (i >= terminal_->snapshots.size()) {
      ADD_FAILURE() << "no snapshot " << i;
      return empty;
    }
    return terminal_->snapshots[i];
  }

  FixedClock clock_;
  platform::MemoryFileSystem files_;
  // The planner's engine, as main builds it; on files_ (and whatever a test puts in its place).
  isam::TestEngine engine_;
  // The planner's session the code under test works for.
  Session& session = TestSession();

 private:
  std::unique_ptr<SnapshotTerminal> terminal_;
};

}  // namespace termello::shell::testing
