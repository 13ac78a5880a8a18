// Two planner sessions share nothing: what one keeps (settings, names, recent list, display,
// the working records, the end asked for) is not seen by another, and the hooks a session gives
// the toolkit and the records layer act on that session alone, whichever one the caller holds.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/bios_keys.hpp"
#include "platform/cp437.hpp"
#include "records/names_tables.hpp"
#include "shell/date_time_line.hpp"
#include "shell/display_settings.hpp"
#include "shell/printing_hooks.hpp"
#include "shell/program_exit.hpp"
#include "shell/recent_list.hpp"
#include "shell/session.hpp"
#include "shell/shell_globals.hpp"
#include "shell_fixture.hpp"
#include "toolkit/command_table.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/desktop.hpp"
#include "toolkit/frame.hpp"
#include "toolkit/window.hpp"

namespace termello::shell {
namespace {

void Change(Session& session) {
  session.settings.ReadOnlyMode = true;
  session.display.ColourDisplay = 2;
  session.records.names.fach[1].assign(platform::Cp437("Physik"));
  session.recent.entries.push_back("plan");
  session.records.browserWork.SetSatzNr(42);
  AskForEnd(session, 1, "weg");
}

TEST(SessionTest, TwoSessionsShareNothing) {
  Session first;
  Change(first);
  {
    Session second;
    EXPECT_FALSE(second.settings.ReadOnlyMode);
    EXPECT_EQ(second.display.ColourDisplay, DisplaySettings().ColourDisplay);
    EXPECT_EQ(second.records.names.fach[1].str(), records::BuiltInNames().fach[1].str());
    EXPECT_TRUE(second.recent.entries.empty());
    EXPECT_EQ(second.records.browserWork.SatzNr(), 0);
    EXPECT_FALSE(EndAskedFor(second));
  }
  EXPECT_TRUE(first.settings.ReadOnlyMode);
  EXPECT_EQ(first.display.ColourDisplay, 2);
  EXPECT_EQ(first.records.names.fach[1].str(), std::string(platform::Cp437("Physik")));
  ASSERT_EQ(first.recent.entries.size(), 1u);
  EXPECT_EQ(first.records.browserWork.SatzNr(), 42);
  EXPECT_TRUE(EndAskedFor(first));
}

using SessionHooksTest = testing::ShellFixture;

// The idle hook and the help procedure of a command table belong to the session that installed
// them: run while a test holds the other session, they draw the date line of their own session's
// clock and ask for the end of their own session only.
TEST_F(SessionHooksTest, AHookWorksForTheSessionThatInstalledIt) {
  testing::FixedClock later;
  later.SleepMs(3600 * 1000);
  Session first;
  first.records.clock = &clock_;
  Session second;
  second.records.clock = &later;
  toolkit::CommandTable firstTable;
  toolkit::CommandTable secondTable;
  InstallHooks(first, firstTable);
  InstallHooks(second, secondTable);

  (void)secondTable.hooks.keyPressed();
  EXPECT_EQ(Utf8(68, 25, 13), "Zeit 10:05:03") << Dump();
  (void)firstTable.hooks.keyPressed();
  EXPECT_EQ(Utf8(68, 25, 13), "Zeit 09:05:03") << Dump();

  // Without a help file the help procedure asks for the end, of the first session alone.
  ASSERT_EQ(files_.Remove("Termello.hlp"), 0);
  Term().Key(platform::key::kEsc);
  firstTable.Help(29);
  EXPECT_TRUE(EndAskedFor(first));
  EXPECT_FALSE(EndAskedFor(second));
  EXPECT_FALSE(EndAskedFor(session));

  // The printouts' end, asked for by a printout of the second session, ends that one.
  PrintEnv(second).dialogs.askForEnd(3);
  ASSERT_TRUE(EndAskedFor(second));
  std::ostringstream errors;
  EXPECT_EQ(EndOfRun(second, errors), 3);
  EXPECT_EQ(EndOfRun(first, errors), 1);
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
