// The annual overview's command up to its year box: the box is preset to the year of the clock
// the environment hands the command (the process's clock says another), and a box left without
// a year opens nothing.
#include "analyses/jahresuebersicht.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "analyses/appointment_file_test.hpp"
#include "print_fixture.hpp"
#include "records/termin_satz.hpp"
#include "records/test_workspace.hpp"

namespace termello::analyses {
namespace {

class JahresuebersichtTest : public termello::testing::AppointmentFileTest {
 protected:
  void AddExam() {
    records::TerminSatz t;
    t.SetFach(1);
    t.SetDatum("14.01.2027");
    ASSERT_EQ(fb_->ClearRecord(), 0);
    records::ToStored(t, fb_->Record());
    ASSERT_EQ(fb_->AddRecord(), 0);
  }
  // Runs the command with the box answered `answer`; the presets it was asked with.
  std::vector<int> Presets(platform::Clock& clock, const std::string& answer, bool& opened) {
    termello::testing::ScriptedPrinting p;  // the process's clock stands at 15.06.1996
    p.env->clock = &clock;
    std::vector<int> presets;
    OverviewScreen screen;
    screen.askYear = [&](int preset) {
      presets.push_back(preset);
      return answer;
    };
    screen.open = [&] {
      opened = true;
      return false;
    };
    bool mark = false;
    Jahresuebersicht(*p.env, screen, records::TestWorkspace(), *fb_, mark);
    return presets;
  }
};

TEST_F(JahresuebersichtTest, TheYearBoxIsPresetToTheYearOfTheEnvironmentsClock) {
  AddExam();
  struct Case {
    platform::DateTime now;
    int preset;
  };
  for (const Case& c : {Case{{2027, 1, 3, 8, 0, 0, 0, 0}, 2027}, Case{{2030, 12, 31, 23, 59, 59, 0, 2}, 2030}}) {
    SCOPED_TRACE(c.preset);
    platform::ManualClock given(c.now);
    bool opened = false;
    EXPECT_EQ(Presets(given, "\\", opened), std::vector<int>{c.preset});
    EXPECT_FALSE(opened);
  }
}

}  // namespace
}  // namespace termello::analyses
