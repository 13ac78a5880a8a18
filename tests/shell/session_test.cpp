// Two planner sessions share nothing: what one keeps (settings, names, recent list, display,
// the working records, the end asked for) is not seen by another, and binding one puts back the
// one before it whole.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.hpp"
#include "records/names_tables.hpp"
#include "records/record_command_store.hpp"
#include "shell/display_settings.hpp"
#include "shell/program_exit.hpp"
#include "shell/recent_list.hpp"
#include "shell/session.hpp"
#include "shell/shell_globals.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/desktop.hpp"
#include "toolkit/frame.hpp"
#include "toolkit/window.hpp"

namespace termello::shell {
namespace {

void Change() {
  Globals().ReadOnlyMode = true;
  Display().ColourDisplay = 2;
  records::Names().fach[1].assign(platform::Cp437("Physik"));
  Recent().entries.push_back("plan");
  records::detail::BrowserWork().SetSatzNr(42);
  AskForEnd(1, "weg");
}

TEST(SessionTest, TwoSessionsShareNothingAndTheBindingPutsTheFormerOneBack) {
  Session first;
  const SessionBinding outer(first);
  Change();
  {
    Session second;
    const SessionBinding inner(second);
    EXPECT_FALSE(Globals().ReadOnlyMode);
    EXPECT_EQ(Display().ColourDisplay, DisplaySettings().ColourDisplay);
    EXPECT_EQ(records::Names().fach[1].str(), records::BuiltInNames().fach[1].str());
    EXPECT_TRUE(Recent().entries.empty());
    EXPECT_EQ(records::detail::BrowserWork().SatzNr(), 0);
    EXPECT_FALSE(EndAskedFor());
  }
  EXPECT_TRUE(Globals().ReadOnlyMode);
  EXPECT_EQ(Display().ColourDisplay, 2);
  EXPECT_EQ(records::Names().fach[1].str(), std::string(platform::Cp437("Physik")));
  ASSERT_EQ(Recent().entries.size(), 1u);
  EXPECT_EQ(records::detail::BrowserWork().SatzNr(), 42);
  EXPECT_TRUE(EndAskedFor());
}

// The desktop main gives the session is the one in use while the session lives: its windows are
// drawn on it and go before it does, and the built-in desktop is back after the session.
TEST(SessionTest, ItsOwnDesktopIsInUseWhileTheSessionLives) {
  {
    Session session;
    session.UseOwnDesktop(std::make_unique<toolkit::Desktop>());
    const toolkit::Desktop* own = session.desktop.get();
    EXPECT_EQ(&toolkit::TheDesktop(), own);
    toolkit::SetColourDisplay(toolkit::kColourMono);
    ASSERT_EQ(session.waitWindows[0].Init({2, 2, 10, 5}, toolkit::kSingleFrame, toolkit::StandardWindowColours()), 0);
    session.waitWindows[0].Activate();
    EXPECT_EQ(own->currentWindow, &session.waitWindows[0]);
  }
  EXPECT_EQ(toolkit::ColourDisplay(), toolkit::kColourAutomatic);
  EXPECT_EQ(toolkit::CurrentWindow(), nullptr);
}

}  // namespace
}  // namespace termello::shell
