// The grade-goal message: the first matching row decides, bounds included, no message outside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "records/grade_goal.hpp"
#include "records/real6.hpp"

namespace termello::records {
namespace {

using platform::Cp437;

TEST(GradeGoal, FirstMatchingRow) {
  const std::string reached = Cp437("^ Noten-Ziel erreicht !^^ Weiter so !");
  const std::string better = Cp437("^ Bravo !^^ besser als geplant !^^ Es geht aufwärts !");
  const std::string super =
      Cp437("^ Super !^^ eine ganze Note besser als geplant !^^ Es geht steil nach oben !");
  const std::string almost = Cp437("^ Ziel fast erreicht !^^ Noch mehr üben !");
  const std::string below = Cp437("^ Weit unter dem Ziel !^^ Genaue Wiederholung nötig !");
  const std::string top = Cp437("^ Spizenmäßig !^^ Besser kann es nicht mehr werden !");
  const std::string slip = Cp437("^ Ein Ausrutscher !^^ Nächstes mal wirds besser !");
  struct Case {
    long double wunsch, note;
    std::string message;
  };
  const std::vector<Case> cases = {
      {2.0L, 2.0L, reached},
      {3.0L, 2.0L, super},
      {2.0L, 1.0L, top},  // D = 1 but Note < 1.6: row 3 fails, row 6 holds
      {2.3L, 2.2L, better},   // D = 0.1, the lower bound
      {2.9L, 2.0L, better},   // D = 0.9, the upper bound
      {3.6L, 2.6L, super},
      {2.6L, 1.6L, super},    // Note exactly 1.6
      {2.5L, 1.5L, top},
      {2.0L, 2.1L, almost},   // D = -0.1
      {2.0L, 2.9L, almost},   // D = -0.9
      {3.0L, 4.0L, below},
      {4.4L, 5.4L, below},    // Note exactly 5.4
      {4.5L, 5.5L, slip},     // D = -1 but Note > 5.4
      {1.0L, 6.0L, slip},
      {2.05L, 2.0L, ""},      // D = 0.05 falls between the rows, Note is neither very good nor bad
      {1.05L, 1.0L, top},
      {6.0L, 1.0L, top},      // D = 5 with Note 1: rows 3 fails, 6 holds
  };
  for (const Case& c : cases) {
    // The grades come as the fields store them: in the data file's real.
    EXPECT_EQ(std::string(GradeGoalMessage(RoundToReal6(c.wunsch), RoundToReal6(c.note))),
              c.message)
        << "WunschNote " << static_cast<double>(c.wunsch) << " Note "
        << static_cast<double>(c.note);
  }
}

}  // namespace
}  // namespace termello::records
