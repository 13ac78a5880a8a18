// Two desktops keep their toolkit state apart: what one program's desktop holds (the screen and
// its terminal, the input, the display choice, the current window, the picture classes) is not
// seen through another, and comes back when its desktop is in use again.
#include "toolkit/desktop.hpp"

#include <gtest/gtest.h>

#include "support/headless_terminal.hpp"
#include "toolkit/frame.hpp"
#include "toolkit/window.hpp"

namespace termello::toolkit {
namespace {

class DesktopTest : public ::testing::Test {
 protected:
  void TearDown() override { UseDesktop(nullptr); }

  // Fills the desktop in use as a program would.
  void Use(Desktop& d, platform::Terminal& terminal, std::uint8_t colour, Window& window, const char* digits) {
    UseDesktop(&d);
    Install(terminal, 28);
    SetColourDisplay(colour);
    ASSERT_EQ(window.Init(Rect{2, 2, 10, 5}, kSingleFrame, StandardWindowColours()), 0);
    window.Activate();
    PictureClasses().SetClass('9', CharSet(digits));
    Input().PushKey(0x1C0D);
  }

  platform::HeadlessTerminal terminalA_{28}, terminalB_{28};
};

TEST_F(DesktopTest, EachKeepsItsScreenInputDisplayChoiceWindowAndPictureClasses) {
  Desktop a, b;
  Window inA, inB;
  Use(a, terminalA_, kColourMono, inA, "01");
  Use(b, terminalB_, kColourOn, inB, "89");

  struct Seen {
    Desktop* desktop;
    platform::Terminal* terminal;
    std::uint8_t colour;
    Window* window;
    bool acceptsZero, acceptsNine;
  };
  const Seen table[] = {
      {&a, &terminalA_, kColourMono, &inA, true, false},
      {&b, &terminalB_, kColourOn, &inB, false, true},
  };
  for (const Seen& s : table) {
    SCOPED_TRACE(s.desktop == &a ? "desktop a" : "desktop b");
    UseDesktop(s.desktop);
    EXPECT_EQ(TheScreen().Terminal(), s.terminal);
    EXPECT_EQ(TheScreen().Rows(), 28);
    EXPECT_EQ(ColourDisplay(), s.colour);
    EXPECT_EQ(CurrentWindow(), s.window);
    EXPECT_EQ(PictureClasses().Accepts('9', '0'), s.acceptsZero);
    EXPECT_EQ(PictureClasses().Accepts('9', '9'), s.acceptsNine);
    EXPECT_TRUE(Input().EventWaiting());
  }
  // Read in b only: a's key is still waiting.
  UseDesktop(&b);
  (void)Input().ReadEvent();  // the key pushed into b
  EXPECT_FALSE(Input().EventWaiting());
  UseDesktop(&a);
  EXPECT_TRUE(Input().EventWaiting());

  // The built-in desktop saw none of it.
  UseDesktop(nullptr);
  EXPECT_EQ(TheScreen().Terminal(), nullptr);
  EXPECT_EQ(ColourDisplay(), kColourAutomatic);
  EXPECT_EQ(CurrentWindow(), nullptr);
  EXPECT_EQ(PictureClasses(), CharClasses::Defaults());
}

// A desktop put in place for a scope is the one in use until the scope ends, with what it was
// given; then the built-in one is back, untouched.
TEST_F(DesktopTest, APlacedDesktopIsInUseForItsScope) {
  Desktop own;
  {
    const DesktopInPlace inPlace(own);
    EXPECT_EQ(&TheDesktop(), &own);
    Install(terminalA_, 28);
    SetColourDisplay(kColourMono);
    EXPECT_EQ(TheScreen().Terminal(), &terminalA_);
  }
  EXPECT_NE(&TheDesktop(), &own);
  EXPECT_EQ(TheScreen().Terminal(), nullptr);
  EXPECT_EQ(ColourDisplay(), kColourAutomatic);
  EXPECT_EQ(own.screen->Terminal(), &terminalA_);
  EXPECT_EQ(own.colourChoice, kColourMono);
}

// A window made on a desktop draws there, becomes that desktop's current window and gives back
// what lay below it there, whichever desktop is in use meanwhile; a moved window keeps it.
TEST_F(DesktopTest, AWindowDrawsOnTheDesktopItWasMadeOn) {
  Desktop own;
  UseDesktop(&own);
  Install(terminalA_, 28);
  UseDesktop(nullptr);
  const platform::Cell before = own.screen->At(2, 2);

  Window made(own);
  ASSERT_EQ(made.Init(Rect{3, 3, 10, 5}, kSingleFrame, StandardWindowColours()), 0);
  made.Draw();
  Window moved = std::move(made);
  EXPECT_EQ(&moved.OnDesktop(), &own);
  EXPECT_EQ(own.currentWindow, &moved);
  EXPECT_EQ(own.screen->At(2, 2).ch, kSingleFrame.topLeft);
  EXPECT_EQ(TheScreen().At(2, 2).ch, platform::Cell{}.ch);
  EXPECT_EQ(CurrentWindow(), nullptr);

  moved.Erase();
  EXPECT_EQ(own.screen->At(2, 2).ch, before.ch);
  EXPECT_EQ(own.currentWindow, nullptr);
}

}  // namespace
}  // namespace termello::toolkit
