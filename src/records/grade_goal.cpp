// The grade-goal table (see grade_goal.hpp).
#include "records/grade_goal.hpp"

#include <cmath>

#include "platform/cp437.hpp"
#include "records/real6.hpp"

namespace termello::records {

using platform::Cp437;

namespace {

constexpr auto kReached = Cp437("^ Noten-Ziel erreicht !^^ Weiter so !");
constexpr auto kBetter = Cp437("^ Bravo !^^ besser als geplant !^^ Es geht aufwärts !");
constexpr auto kMuchBetter =
    Cp437("^ Super !^^ eine ganze Note besser als geplant !^^ Es geht steil nach oben !");
constexpr auto kAlmost = Cp437("^ Ziel fast erreicht !^^ Noch mehr üben !");
constexpr auto kFarBelow = Cp437("^ Weit unter dem Ziel !^^ Genaue Wiederholung nötig !");
constexpr auto kTop = Cp437("^ Spizenmäßig !^^ Besser kann es nicht mehr werden !");
constexpr auto kSlip = Cp437("^ Ein Ausrutscher !^^ Nächstes mal wirds besser !");

// A grade in hundredths. The fields hold two decimals, so this is exact for what users enter;
// the binary noise of a 6-byte real (1.6 is 1.5999999999...) cannot move a value across a bound.
long long Hundredths(long double v) { return std::llround(v * 100.0L); }

}  // namespace

std::string_view GradeGoalMessage(long double wunschNote, long double note) {
  const long long d = Hundredths(RoundToReal6(wunschNote - note));
  const long long n = Hundredths(note);
  if (d == 0) return kReached;
  if (d >= 10 && d <= 90) return kBetter;
  if (d >= 100 && n >= 160) return kMuchBetter;
  if (d >= -90 && d <= -10) return kAlmost;
  if (d <= -100 && n <= 540) return kFarBelow;
  if (n >= 100 && n <= 150) return kTop;
  if (n >= 550 && n <= 600) return kSlip;
  return {};
}

}  // namespace termello::records
