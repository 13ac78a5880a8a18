// Steps through the planner's screens that several end-to-end tests take the same way.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tmux_session.hpp"

namespace termello::e2e {

inline constexpr const char* kMenuHeader = " >> Termello Version 1.4 P << ";

// Waits for a text, then answers with the keys.
inline void Answer(TmuxSession& s, const std::string& text, const std::vector<std::string>& keys) {
  ASSERT_TRUE(s.WaitFor(text)) << text << "\n" << s.Screen();
  s.Keys(keys);
}

// The main menu is back and no question is open.
inline void BackInMenu(TmuxSession& s) {
  ASSERT_TRUE(s.WaitForGone("!! ABFRAGE !!")) << s.Screen();
  ASSERT_TRUE(s.WaitFor(kMenuHeader)) << s.Screen();
}

// From the record browser to the main menu: Esc, and Ja to its question.
inline void LeaveBrowser(TmuxSession& s) {
  Answer(s, "Sortiert nach", {"Escape"});
  Answer(s, "Zurück zum Hauptmenü ?", {"j"});
  BackInMenu(s);
}

// Ende from the main menu and Ja: the program ends with exit code 0.
inline void EndFromMenu(TmuxSession& s) {
  s.Keys({"E"});
  Answer(s, "Wollen Sie Termello beenden ?", {"j"});
  const auto code = s.WaitForExit();
  ASSERT_TRUE(code.has_value()) << s.Screen();
  EXPECT_EQ(*code, 0);
}

}  // namespace termello::e2e
