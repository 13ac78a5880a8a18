// The window of the current appointments on a headless screen (80 x 25, colour): its place and
// title, the line of a due record with its three attributes, the subject in its line colour on
// the test type's background (black on black when invisible), the key that closes it (one typed
// ahead is dropped), and the hint when nothing is due, which Info mode leaves out.
#include "analyses/aktuelle_termine_window.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "aktuelle_termine_fixture.hpp"
#include "analyses/aktuelle_termine_env.hpp"
#include "platform/bios_keys.hpp"
#include "platform/cp437.hpp"
#include "support/headless_terminal.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/window.hpp"
#include "records/test_workspace.hpp"

namespace termello::analyses {
namespace {

// The screen as it was when the code read each scripted event.
class SnapshotTerminal : public platform::HeadlessTerminal {
 public:
  using HeadlessTerminal::HeadlessTerminal;
  std::optional<platform::InputEvent> Poll(int timeoutMs) override {
    auto ev = HeadlessTerminal::Poll(timeoutMs);
    if (ev) shots.push_back(toolkit::TheScreen().Cells());
    return ev;
  }
  std::vector<std::vector<platform::Cell>> shots;
};

platform::Cell At(const std::vector<platform::Cell>& cells, int x, int y) { return cells[(y - 1) * 80 + (x - 1)]; }
std::string Text(const std::vector<platform::Cell>& cells, int x, int y, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>(At(cells, x + i, y).ch);
  return platform::Cp437ToUtf8(s);
}

class AktuelleTermineWindowTest : public testing::DueFixture {
 protected:
  void SetUp() override {
    DueFixture::SetUp();
    toolkit::Install(term_, 25);
    toolkit::SetColourDisplay(toolkit::kColourOn);
    env_.openWaitWindow = [this](int kind, int x1, int y1, int x2, int y2, std::string_view title) {
      opened_.push_back(kind);
      inside_ = toolkit::Rect{x1, y1, x2, y2};
      title_ = platform::Cp437ToUtf8(title);
      const int status = window_.Init(inside_, toolkit::kDoubleFrame, toolkit::StandardWindowColours());
      if (status == 0) window_.Draw();
      return status;
    };
    env_.closeWaitWindow = [this](int kind) {
      closed_.push_back(kind);
      window_.Erase();
    };
    env_.showHint = [this](std::string_view text) { hints_.push_back(platform::Cp437ToUtf8(text)); };
  }
  void TearDown() override {
    window_ = toolkit::Window();
    toolkit::Uninstall();
    toolkit::SetColourDisplay(toolkit::kColourAutomatic);
    DueFixture::TearDown();
  }

  SnapshotTerminal term_{25, 80, true};
  AktuelleTermineEnvironment env_;
  toolkit::Window window_;
  toolkit::Rect inside_{};
  std::string title_;
  std::vector<int> opened_, closed_;
  std::vector<std::string> hints_;
};

TEST_F(AktuelleTermineWindowTest, ShowsEachDueRecordInItsColoursUntilAKey) {
  Subject(1, "Geschichte", 1);  // Rot
  Subject(2, "Mathe", 0);       // Unsichtbar
  Add("26.12.2025", 1, "Napoleon", 1, 2);    // Kurztest: magenta background
  Add("01.03.2026", 1, "nicht faellig", 1, 1);
  Add("25.12.2025", 0, "Brueche", 2, 1);
  term_.Idle(1).Key(platform::key::kEsc);

  AktuelleTermine(records::TestWorkspace(), *fb_, env_);

  EXPECT_EQ(inside_, (toolkit::Rect{20, 2, 65, 23}));
  EXPECT_EQ(title_, " > Aktuelle Termine < ");
  EXPECT_EQ(opened_, std::vector<int>{1});
  EXPECT_EQ(closed_, std::vector<int>{1});
  EXPECT_TRUE(hints_.empty());
  EXPECT_TRUE(term_.ScriptDone());
  ASSERT_EQ(term_.shots.size(), 1u);
  const auto& shot = term_.shots[0];
  // Line 1 of the inside is empty; the lines follow in record-number order.
  EXPECT_EQ(Text(shot, 20, 2, 46), std::string(46, ' '));
  EXPECT_EQ(Text(shot, 20, 3, 31), "   26.12.2025 Geschich Napoleon");
  EXPECT_EQ(Text(shot, 20, 4, 30), "   25.12.2025 Mathe    Brueche");
  EXPECT_EQ(At(shot, 20, 3).attr, 0x1E);
  EXPECT_EQ(At(shot, 33, 3).attr, 0x1E);  // the blank after the date
  EXPECT_EQ(At(shot, 34, 3).attr, 0x5C);  // red on magenta
  EXPECT_EQ(At(shot, 41, 3).attr, 0x5C);
  EXPECT_EQ(At(shot, 42, 3).attr, 0x1E);
  EXPECT_EQ(At(shot, 43, 3).attr, 0x1E);
  EXPECT_EQ(At(shot, 34, 4).attr, 0x00);  // invisible: black on black
  EXPECT_EQ(At(shot, 43, 4).attr, 0x1E);  // the topics stay visible
  EXPECT_EQ(Text(shot, 20, 5, 46), std::string(46, ' '));
}

// A key pressed before the list was there does not close it unseen: the next one does.
TEST_F(AktuelleTermineWindowTest, AKeyTypedAheadIsDropped) {
  Add("25.12.2025", 0, "heute");
  term_.Key(platform::KeyForChar('x')).Key(platform::key::kEsc);
  AktuelleTermine(records::TestWorkspace(), *fb_, env_);
  EXPECT_TRUE(term_.ScriptDone());
  EXPECT_EQ(term_.shots.size(), 2u);
}

// On a screen of 50 lines the window keeps its width and grows with the screen.
TEST(DueWindowInsideTest, FollowsTheScreenSize) {
  EXPECT_EQ(DueWindowInside(25, 80), (toolkit::Rect{20, 2, 65, 23}));
  EXPECT_EQ(DueWindowInside(28, 80), (toolkit::Rect{20, 3, 65, 25}));
  EXPECT_EQ(DueWindowInside(50, 80), (toolkit::Rect{20, 14, 65, 36}));
}

struct NothingDueCase {
  const char* what;
  bool infoMode;
  std::vector<std::string> hints;
};

class NothingDueTest : public AktuelleTermineWindowTest, public ::testing::WithParamInterface<NothingDueCase> {};

TEST_P(NothingDueTest, TheHintOutsideInfoModeNothingInIt) {
  env_.infoMode = GetParam().infoMode;
  Add("24.12.2025", 9, "gestern");
  AktuelleTermine(records::TestWorkspace(), *fb_, env_);
  EXPECT_EQ(hints_, GetParam().hints);
  EXPECT_EQ(opened_, std::vector<int>{1});
  EXPECT_EQ(closed_, std::vector<int>{1});
  EXPECT_TRUE(term_.shots.empty());  // no key was awaited
}

INSTANTIATE_TEST_SUITE_P(
    Modes, NothingDueTest,
    ::testing::Values(NothingDueCase{"Browser", false, {"^ Es stehen KEINE Termine zur Vorbereitung an !"}},
                      NothingDueCase{"InfoMode", true, {}}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace termello::analyses
