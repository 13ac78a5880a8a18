// Plausibility hints and the acceptance check of the record entry screen (see
// record_entry_checks.hpp).
#include "records/record_entry_checks.hpp"

#include <cmath>

#include "platform/cp437.hpp"
#include "toolkit/picture_convert.hpp"

namespace termello::records {

using platform::Cp437;

namespace {

// Judges a TerminSatz without touching the screen: one function picks the texts for the field just
// left, the other looks for the first gap in the required fields. Both settle from IstTermin
// whether the record is an exam, since many of the rules hold for exams alone. The record is only
// read; what changes is the caller's OnceFlags, which must live on between calls for a hint to
// stay silent after its first showing.
constexpr auto kSunday = Cp437("^ Findet der Test an einem Sonntag statt ?");
constexpr auto kNoteOne = Cp437("^ Haben Sie keinen Tipfehler gemacht ?");
constexpr auto kNoteSix = Cp437("^ Sind Sie wirklich so schlecht ?");
constexpr auto kWunschOne = Cp437("^ Können Sie das wirklich schaffen ?");
constexpr auto kWunschSix = Cp437("^ Stehen die Aktien so schlecht ?");
constexpr auto kTooMuchTime = Cp437("^ Brauchen Sie für diesen Test soviel Vorbereitung ?");
constexpr auto kTooLittleTime =
    Cp437("^ So wenig Vorbereitung für die Prüfung ?^^ Sie sind sehr clever !");
constexpr auto kTooHeavy = Cp437("^ Zählt dieser Test so stark ?");
constexpr auto kTooLight = Cp437("^ Zählt die Prüfung so wenig ?");
constexpr auto kMissing = Cp437("^ Feld mit Eingabezwang wurde NICHT eingegeben !");

// These numbers must match EntryFieldNo of the form, and the test types below the positions in the
// table behind TestTypName, where 2 is "Kurztest".
enum Field : int { kDatum = 3, kNote = 4, kGewichtung = 9, kZeitraum = 10, kWunschNote = 11 };
enum TestTyp : int { kKurztest = 2, kMuendlich = 3, kPruefung = 4 };

// Halves go to the even neighbour (1.5 -> 2, 2.5 -> 2), whatever the rounding mode is.
long long RoundHalfEven(long double v) {
  const long double f = std::floor(v);
  const long double diff = v - f;
  long long r = static_cast<long long>(f);
  // 5.5 has the odd floor 5 and goes up to 6; 0.5 has the even floor 0 and stays there, so it
  // brings no hint about a 1.
  if (diff > 0.5L || (diff == 0.5L && (r % 2 != 0))) ++r;
  return r;
}

bool IsSunday(const std::string& datum) {
  // Text that is no date has no day number and counts as no Sunday.
  const auto day = toolkit::DateTextToDayNumber(datum);
  return day && toolkit::WeekdayOfDayNumber(*day) == 0;
}

// Gives the hint unless its flag is set already.
void Once(std::vector<std::string_view>& out, OnceFlags& flags, int hint, std::string_view text) {
  auto& shown = flags.shown[static_cast<std::size_t>(hint)];
  if (shown) return;
  shown = true;
  out.push_back(text);
}

}  // namespace

std::vector<std::string_view> PlausibilityHints(int field, const TerminSatz& t, OnceFlags& flags) {
  std::vector<std::string_view> out;
  const bool exam = !t.IstTermin();
  // A short test: a Kurztest of either kind, or a Mündlich of an exam.
  const bool shortTest = t.TestTyp() == kKurztest || (t.TestTyp() == kMuendlich && exam);
  const bool examination = t.TestTyp() == kPruefung && exam;
  switch (field) {
    case kDatum:
      // Without a flag, the question returns each time the field is left with a Sunday in it.
      if (exam && IsSunday(t.Datum())) out.push_back(kSunday);
      break;
    case kNote:
      if (!exam) break;
      // The "1" row is tested first; only one of them can hold.
      if (RoundHalfEven(t.Note()) == 1) Once(out, flags, OnceFlags::kNoteOne, kNoteOne);
      else if (RoundHalfEven(t.Note()) == 6) Once(out, flags, OnceFlags::kNoteSix, kNoteSix);
      break;
    case kWunschNote:
      if (!exam) break;
      if (RoundHalfEven(t.WunschNote()) == 1) Once(out, flags, OnceFlags::kWunschOne, kWunschOne);
      else if (RoundHalfEven(t.WunschNote()) == 6)
        Once(out, flags, OnceFlags::kWunschSix, kWunschSix);
      break;
    case kZeitraum:
      // Three weeks for a Kurztest bring this hint, two for a Prüfung the one below; the two
      // conditions need different test types, so they never hold together.
      if (shortTest && t.Zeitraum() > 2)
        Once(out, flags, OnceFlags::kZeitraumShortTest, kTooMuchTime);
      if (examination && t.Zeitraum() <= 2)
        Once(out, flags, OnceFlags::kZeitraumExam, kTooLittleTime);
      break;
    case kGewichtung:
      if (shortTest && t.Gewichtung() >= 4)
        Once(out, flags, OnceFlags::kGewichtungShortTest, kTooHeavy);
      if (examination && t.Gewichtung() < 4)
        Once(out, flags, OnceFlags::kGewichtungExam, kTooLight);
      break;
    default:
      break;
  }
  return out;
}

// An appointment needs only fields 1, 3 and 10, as the form hides the others from it. The grade is
// not checked, so an exam can pass without one.
int MissingRequiredField(const TerminSatz& t) {
  const bool exam = !t.IstTermin();
  if (t.Fach() == 0) return 1;
  if (exam && t.JahrNr() == 0) return 2;
  if (t.Datum().empty()) return 3;
  if (exam && t.TestTyp() == 0) return 8;
  if (exam && t.Gewichtung() == 0) return 9;
  if (t.Zeitraum() == 0) return 10;
  if (exam && t.WunschNote() == 0) return 11;
  // 0 could not say "nothing missing", being the number of the kind field.
  return -1;
}

std::string_view MissingFieldMessage() { return kMissing; }

}  // namespace termello::records
