// Test support for screen scenarios: a fixture that installs a HeadlessTerminal as the toolkit's
// terminal (colour display, 25 lines unless a test says otherwise), and helpers that read text and
// attributes back from the virtual screen. Used by the toolkit's, the forms' and the shell's
// tests (include "toolkit/screen_fixture.hpp").
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/cp437.hpp"
#include "support/headless_terminal.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/event_source.hpp"
#include "toolkit/screen.hpp"

namespace termello::testing {

// Reads and dumps the current screen (toolkit::TheScreen()).
struct ScreenReader {
  // CP437 text of n cells from (x, y).
  static std::string Text(int x, int y, int n) { return toolkit::TheScreen().ReadText(x, y, n); }
  // The same as UTF-8, for readable expectations.
  static std::string Utf8(int x, int y, int n) { return platform::ScreenTextToUtf8(Text(x, y, n)); }
  // A whole line (80 cells) as UTF-8.
  static std::string Line(int y) { return Utf8(1, y, toolkit::Screen::kColumns); }
  static std::uint8_t Attr(int x, int y) { return toolkit::TheScreen().ReadAttr(x, y); }
  static std::uint8_t Char(int x, int y) { return toolkit::TheScreen().At(x, y).ch; }
  // True when n cells from (x, y) all have attribute a.
  static bool AttrRun(int x, int y, int n, std::uint8_t a) {
    for (int i = 0; i < n; ++i)
      if (Attr(x + i, y) != a) return false;
    return true;
  }
  // The whole screen as UTF-8 lines (for failure messages: EXPECT_...(...) << Dump()).
  static std::string Dump() {
    std::string out;
    for (int y = 1; y <= toolkit::TheScreen().Rows(); ++y) out += Line(y) + "\n";
    return out;
  }
};

class ScreenFixture : public ::testing::Test, public ScreenReader {
 protected:
  void SetUp() override { InstallTerminal(25, true); }
  void TearDown() override {
    toolkit::Uninstall();
    toolkit::SetColourDisplay(toolkit::kColourAutomatic);
  }
  // Starts again on a fresh terminal of `rows` lines (colour or not) and a screen of 25 lines.
  void InstallTerminal(int rows, bool colours) {
    terminal_ = std::make_unique<platform::HeadlessTerminal>(rows, 80, colours);
    toolkit::Install(*terminal_, 25);
    toolkit::SetColourDisplay(colours ? toolkit::kColourOn : toolkit::kColourMono);
  }
  platform::HeadlessTerminal& Term() { return *terminal_; }

 private:
  std::unique_ptr<platform::HeadlessTerminal> terminal_;
};

}  // namespace termello::testing
